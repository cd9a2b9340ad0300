// Every column of a table at an energy.
#include "calc/columns.h"

#include <cmath>

#include "calc/internal/table_caches.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/units.h"
#include "data/interpolation.h"
#include "data/portable_math.h"

namespace alpharange::calc {

using internal::TableCaches;

namespace {

// The range weight J(E) / J(E(i)) of energy e (log lnE) in the interval of rows i - 1 and i.
// Eqs. (18) and (19) of docs/model.md.
double RangeWeight(const Table& t, int i, double lnE) {
    const double g = TableCaches::oneMinusK(t, i);
    const double x = lnE - TableCaches::logEnergy(t)[i - 1];
    const MaterialTableData& rows = t.rows();
    const double scale = rows.Energy[i - 1] / rows.StoppingPower[Power::Total][i - 1];
    const double j = scale * (g == 0 ? x : ExpMinusOne(g * x) / g);
    return j / TableCaches::intervalIntegral(t, i);
}

double RangeInInterval(const Table& t, int i, double w, int c) {
    const auto& r = t.rows().Range[c];
    return r[i - 1] + (r[i] - r[i - 1]) * w;
}

// Below Energy(1): the power law through rows 1 and 2 of range column c.
double RangeBelowTable(const Table& t, double lnE, int c) {
    const auto& r = t.rows().Range[c];
    const TableColumn& lnT = TableCaches::logEnergy(t);
    const double p = std::log(r[2] / r[1]) / (lnT[2] - lnT[1]);
    return r[1] * std::exp(p * (lnE - lnT[1]));
}

}  // namespace

std::string EnergyOutsideMessage(const Table& table, double e, std::string_view typed) {
    return ValueAsTyped(typed, e, "MeV", table.MinEnergy(), table.MaxEnergy()) +
           " is outside the table of " + TableLabel(table) + " (" + Shown(table.MinEnergy()) +
           " to " + Shown(table.MaxEnergy()) + " MeV)";
}

Result<Columns> ColumnsAt(const Table& t, double e, std::string_view typed) {
    if (!(e >= t.MinEnergy() && e <= t.MaxEnergy()))
        return Error{EnergyOutsideMessage(t, e, typed)};
    const double f = std::log(e);
    const int i = TableCaches::Bracket(t, e, f);
    const TableColumn& lnT = TableCaches::logEnergy(t);
    Columns out;
    out.energy = e;
    if (const int row = ExactRow(t.rows().Energy, i, e); row != 0) {
        const MaterialTableData& rows = t.rows();
        out.electronic = rows.StoppingPower[Power::Electronic][row];
        out.nuclear = rows.StoppingPower[Power::Nuclear][row];
        out.total = rows.StoppingPower[Power::Total][row];
        out.csda = rows.Range[Ranges::Csda][row];
        out.projected = rows.Range[Ranges::Projected][row];
    } else {
        double* const powers[] = {nullptr, &out.electronic, &out.nuclear, &out.total};
        for (int c = 1; c <= 3; ++c) {
            const TableColumn& lnS = TableCaches::logStopping(t, c);
            *powers[c] = LogLogLine(lnS[i], lnS[i - 1], lnT[i], lnT[i - 1], f);
        }
        const double w = RangeWeight(t, i, f);
        out.csda = RangeInInterval(t, i, w, 1);
        out.projected = RangeInInterval(t, i, w, 2);
    }
    out.detour = out.projected / out.csda;
    // An extreme table (ranges near the ends of double precision) can give a detour, or a range
    // between rows, that is not finite: refused rather than given.
    const double values[] = {out.electronic, out.nuclear,   out.total,
                             out.csda,       out.projected, out.detour};
    const char* names[] = {"electronic stopping power", "nuclear stopping power",
                           "total stopping power",      "CSDA range",
                           "projected range",           "detour factor"};
    for (int k = 0; k < 6; ++k) {
        if (!std::isfinite(values[k])) {
            return Error{"at " + Shown(e) + " MeV the table of " + TableLabel(t) + " gives a " +
                         names[k] + " that is not a finite number"};
        }
    }
    return out;
}

// Eq. (17) of docs/model.md.
double StoppingPowerAt(const Table& t, int c, double e) {
    const double f = std::log(e);
    const int i = TableCaches::Bracket(t, e, f);
    if (const int row = ExactRow(t.rows().Energy, i, e); row != 0)
        return t.rows().StoppingPower[c][row];
    const TableColumn& lnS = TableCaches::logStopping(t, c);
    const TableColumn& lnT = TableCaches::logEnergy(t);
    return LogLogLine(lnS[i], lnS[i - 1], lnT[i], lnT[i - 1], f);
}

double RangeAt(const Table& t, double e, bool projected) {
    const int c = projected ? 2 : 1;
    const double f = std::log(e);
    if (e < t.MinEnergy()) return RangeBelowTable(t, f, c);
    const int i = TableCaches::Bracket(t, e, f);
    if (const int row = ExactRow(t.rows().Energy, i, e); row != 0) return t.rows().Range[c][row];
    return RangeInInterval(t, i, RangeWeight(t, i, f), c);
}

ColumnsPerLength PerLength(const Columns& c, double density) {
    const auto stopping = [&](double s) {
        return LinearStoppingOf(s, density, units::KeVPerMicrometre);
    };
    const auto length = [&](double r) { return LengthOf(r, density, units::Micrometre); };
    return {stopping(c.electronic), stopping(c.nuclear), stopping(c.total), length(c.csda),
            length(c.projected)};
}

}  // namespace alpharange::calc
