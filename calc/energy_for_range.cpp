// The energy for a range: the closed-form inverse of the range interpolation.
#include "calc/energy_for_range.h"

#include <algorithm>
#include <cmath>

#include "calc/internal/table_caches.h"
#include "calc/message_text.h"
#include "data/portable_math.h"

namespace alpharange::calc {

using internal::TableCaches;

double EnergyForRangeUnchecked(const Table& t, double r, bool projected) {
    const int c = projected ? 2 : 1;
    const MaterialTableData& rows = t.rows();
    const auto& range = rows.Range[c];
    const TableColumn& lnT = TableCaches::logEnergy(t);
    if (r < range[1]) {
        const double p = std::log(range[2] / range[1]) / (lnT[2] - lnT[1]);
        return rows.Energy[1] * std::exp(std::log(r / range[1]) / p);
    }
    const int i = std::clamp(
        static_cast<int>(std::lower_bound(range.begin() + 1, range.begin() + TableRows + 1, r) -
                         range.begin()),
        2, TableRows);
    // r = R(i-1) + (R(i) - R(i-1)) J(E) / J(E(i)), solved for J and then for E. With
    // x = ln(E / E(i-1)) and 1 - k = g, J(E) / J(E(i)) = expm1(g x) / expm1(g span) = w, so
    // x = log1p(w expm1(g span)) / g: in closed form rather than through the stored integral, so
    // that an extreme scale cannot overflow it, and without multiplying back by g, so that a
    // steep interval (expm1 near -1) keeps w = 1 at the row above.
    const double w = (r - range[i - 1]) / (range[i] - range[i - 1]);
    const double g = TableCaches::oneMinusK(t, i);
    const double span = lnT[i] - lnT[i - 1];
    const double x = g == 0 ? w * span : LogOnePlus(w * ExpMinusOne(g * span)) / g;
    // The energy lies between the two rows (w is from 0 to 1); rounding is kept inside them.
    const double e = rows.Energy[i - 1] * std::exp(x);
    return std::clamp(std::isnan(e) ? rows.Energy[i - 1] : e, rows.Energy[i - 1], rows.Energy[i]);
}

Result<double> EnergyForRange(const Table& t, double r, bool projected, std::string_view typed) {
    if (projected && !t.RangeAscends(true)) {
        return Error{TableLabel(t) +
                     ": the projected ranges do not grow with energy, so no energy "
                     "belongs to a projected range"};
    }
    if (!(r >= t.MinRange(projected) && r <= t.MaxRange(projected))) {
        return Error{ValueAsTyped(typed, r, "g/cm2", t.MinRange(projected), t.MaxRange(projected)) +
                     " is outside the " + (projected ? "projected" : "CSDA") + " ranges of " +
                     TableLabel(t) + " (" + Shown(t.MinRange(projected)) + " to " +
                     Shown(t.MaxRange(projected)) + " g/cm2)"};
    }
    return std::min(EnergyForRangeUnchecked(t, r, projected), t.MaxEnergy());
}

}  // namespace alpharange::calc
