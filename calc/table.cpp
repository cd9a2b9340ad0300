// A table with what its interpolations need computed once.
#include "calc/table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/units.h"
#include "data/density_line.h"
#include "data/table_reader.h"

namespace alpharange::calc {

Result<Table> Table::FromValue(TableValue value, std::string name) {
    Table t;
    t.value_ = std::move(value);
    t.name_ = std::move(name);
    const MaterialTableData& rows = t.value_.rows;
    for (int c = 1; c <= 2; ++c) {
        t.ascends_[c] = true;
        for (int i = 1; i <= TableRows; ++i) {
            if (!(rows.Range[c][i] > 0) || !std::isfinite(rows.Range[c][i])) {
                return Error{Quoted(t.name_, 200) + ": line " + std::to_string(HeaderLines + i) +
                             ": " + (c == 1 ? "CSDA" : "projected") + " range not above 0"};
            }
            if (i > 1 && !(rows.Range[c][i] > rows.Range[c][i - 1])) t.ascends_[c] = false;
        }
    }
    if (!t.ascends_[1]) {
        // Every calculation but a look at the stopping powers needs ranges that grow with energy.
        for (int i = 2; i <= TableRows; ++i) {
            if (!(rows.Range[1][i] > rows.Range[1][i - 1])) {
                return Error{Quoted(t.name_, 200) + ": line " + std::to_string(HeaderLines + i) +
                             ": CSDA range not above the row before"};
            }
        }
    }
    t.density_ = ReadDensityLine(t.value_.header[DensityLine]);
    for (int i = 1; i <= TableRows; ++i) {
        t.logEnergy_[i] = std::log(rows.Energy[i]);
        for (int c = 1; c <= 3; ++c) t.logStopping_[c][i] = std::log(rows.StoppingPower[c][i]);
    }
    t.bracket_ = BracketIndex(rows.Energy);
    const TableColumn& lnS = t.logStopping_[3];
    for (int i = 2; i <= TableRows; ++i) {
        const double span = t.logEnergy_[i] - t.logEnergy_[i - 1];
        const double k = (lnS[i] - lnS[i - 1]) / span;
        const double g = 1 - k;
        t.oneMinusK_[i] = g;
        // integral from E(i-1) to E(i) of dE / S, S = S(i-1) (E / E(i-1))^k
        const double scale = rows.Energy[i - 1] / rows.StoppingPower[3][i - 1];
        t.intervalIntegral_[i] = scale * (g == 0 ? span : std::expm1(g * span) / g);
        if (!(t.intervalIntegral_[i] > 0) || !std::isfinite(t.intervalIntegral_[i])) {
            return Error{Quoted(t.name_, 200) + ": line " + std::to_string(HeaderLines + i) +
                         ": the stopping powers of this row and the one before cannot be "
                         "integrated (a range through them would not be finite)"};
        }
    }
    t.integratedRange_[1] = rows.Range[1][1];
    for (int i = 2; i <= TableRows; ++i) {
        t.integratedRange_[i] = t.integratedRange_[i - 1] + t.intervalIntegral_[i];
        if (!std::isfinite(t.integratedRange_[i])) {
            return Error{Quoted(t.name_, 200) + ": line " + std::to_string(HeaderLines + i) +
                         ": the range up to this row is not finite"};
        }
    }
    return t;
}

namespace {

// The extremes of the conversions across a density: the rows' shortest and longest range and
// weakest and strongest stopping power, and the unit factors that make each the least and the
// most. Rounding keeps the order of the conversions, so these four decide for every row and unit.
struct Extremes {
    double shortest = HUGE_VAL, longest = 0, weakest = HUGE_VAL, strongest = 0;
    Unit smallLength{}, bigLength{}, smallLinear{}, bigLinear{};

    explicit Extremes(const MaterialTableData& rows) {
        for (int i = 1; i <= TableRows; ++i) {
            for (int c = 1; c <= 2; ++c) {
                shortest = std::min(shortest, rows.Range[c][i]);
                longest = std::max(longest, rows.Range[c][i]);
            }
            for (int c = 1; c <= 3; ++c)
                if (rows.StoppingPower[c][i] > 0) {
                    weakest = std::min(weakest, rows.StoppingPower[c][i]);
                    strongest = std::max(strongest, rows.StoppingPower[c][i]);
                }
        }
        const auto spread = [](QuantityKind kind, Dimension d, Unit& small, Unit& big) {
            small.toBase = HUGE_VAL;
            for (const Unit& u : UnitsOf(kind))
                if (u.dimension == d) {
                    if (u.toBase < small.toBase) small = u;
                    if (u.toBase > big.toBase) big = u;
                }
        };
        spread(QuantityKind::Thickness, Dimension::Length, smallLength, bigLength);
        spread(QuantityKind::StoppingPower, Dimension::LinearStopping, smallLinear, bigLinear);
    }

    // Whether every length and stopping power per length at density is finite and not below
    // DBL_MIN (where precision is lost).
    bool Work(double density) const {
        const auto full = [](double v) {
            return std::isfinite(v) && v >= std::numeric_limits<double>::min();
        };
        return full(LengthOf(longest, density, smallLength)) &&
               full(LengthOf(shortest, density, bigLength)) &&
               full(LinearStoppingOf(strongest, density, smallLinear)) &&
               full(LinearStoppingOf(weakest, density, bigLinear));
    }

    // The densities that work, about (for the message).
    std::pair<double, double> Span() const {
        constexpr double most = std::numeric_limits<double>::max();
        constexpr double least = std::numeric_limits<double>::min();
        return {
            std::max(longest / (most * smallLength.toBase), least * bigLinear.toBase / weakest),
            std::min(shortest / (least * bigLength.toBase), most * smallLinear.toBase / strongest)};
    }
};

}  // namespace

Result<double> Table::SetDensity(double gPerCm3) {
    if (!(gPerCm3 > 0) || !std::isfinite(gPerCm3)) {
        return Error{"density " + Shown(gPerCm3) + " g/cm3: must be a number above 0"};
    }
    const Extremes extremes(value_.rows);
    if (!extremes.Work(gPerCm3)) {
        const auto [low, high] = extremes.Span();
        return Error{"density " + ShownOutside(gPerCm3, low, high) +
                     " g/cm3 is outside the densities for which " + TableLabel(*this) +
                     " gives finite lengths and stopping powers per length (about " + Shown(low) +
                     " to " + Shown(high) + " g/cm3)"};
    }
    density_ = gPerCm3;
    return gPerCm3;
}

double Table::MinRange(bool projected) const { return value_.rows.Range[projected ? 2 : 1][1]; }

double Table::MaxRange(bool projected) const {
    return value_.rows.Range[projected ? 2 : 1][TableRows];
}

Result<Table> LoadTable(const std::string& path) {
    TableReadResult read = ReadTableFile(path);
    if (!read.status.ok()) return Error{read.status.error()};
    return Table::FromValue(std::move(read.table), path);
}

std::string TableLabel(const Table& table) {
    if (table.title().empty()) return Quoted(table.name(), 200);
    return Quoted(table.title(), 200) + " (" + Quoted(table.name(), 200) + ")";
}

}  // namespace alpharange::calc
