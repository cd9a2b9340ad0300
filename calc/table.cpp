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
#include "data/portable_math.h"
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
            if (!(rows.Range[Ranges::Csda][i] > rows.Range[Ranges::Csda][i - 1])) {
                return Error{Quoted(t.name_, 200) + ": line " + std::to_string(HeaderLines + i) +
                             ": CSDA range not above the row before"};
            }
        }
    }
    t.density_ = ReadDensityLine(t.value_.header[DensityLine]);
    if (const std::string why = DensityLineProblem(t.value_.header[DensityLine]); !why.empty()) {
        // The statement ("Density 1,2 g/cm3"): the line's first three words.
        const std::string& line = t.value_.header[DensityLine];
        std::size_t end = line.find_first_not_of(" \t");
        for (int word = 0; word < 3 && end != std::string::npos; ++word)
            end = line.find_first_of(" \t", line.find_first_not_of(" \t", end));
        std::string statement = line.substr(0, end);
        while (!statement.empty() && (statement.back() == ',' || statement.back() == ';'))
            statement.pop_back();
        t.densityNote_ = "line " + std::to_string(DensityLine) + "'s density could not be read: '" +
                         Quoted(statement) + "': " + why;
    }
    if (t.density_) {
        if (const std::string why = DensityRefusal(*t.density_); !why.empty())
            return Error{Quoted(t.name_, 200) + ": line " + std::to_string(DensityLine) + ": " +
                         why};
    }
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
        const double scale = rows.Energy[i - 1] / rows.StoppingPower[Power::Total][i - 1];
        t.intervalIntegral_[i] = scale * (g == 0 ? span : ExpMinusOne(g * span) / g);
        if (!(t.intervalIntegral_[i] > 0) || !std::isfinite(t.intervalIntegral_[i])) {
            return Error{Quoted(t.name_, 200) + ": line " + std::to_string(HeaderLines + i) +
                         ": the stopping powers of this row and the one before cannot be "
                         "integrated (a range through them would not be finite)"};
        }
    }
    t.integratedRange_[1] = rows.Range[Ranges::Csda][1];
    for (int i = 2; i <= TableRows; ++i) {
        t.integratedRange_[i] = t.integratedRange_[i - 1] + t.intervalIntegral_[i];
        if (!std::isfinite(t.integratedRange_[i])) {
            return Error{Quoted(t.name_, 200) + ": line " + std::to_string(HeaderLines + i) +
                         ": the range up to this row is not finite"};
        }
    }
    return t;
}

Result<double> Table::SetDensity(double gPerCm3) {
    if (!(gPerCm3 > 0) || !std::isfinite(gPerCm3)) {
        return Error{"density " + Shown(gPerCm3) + " g/cm3: must be a number above 0"};
    }
    if (std::string why = DensityRefusal(gPerCm3); !why.empty()) return Error{std::move(why)};
    density_ = gPerCm3;
    densityNote_.clear();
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
