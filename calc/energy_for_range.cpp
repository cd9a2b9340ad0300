// The energy for a range: the closed-form inverse of the range interpolation.
#include "calc/energy_for_range.h"

#include <algorithm>
#include <cmath>

#include "calc/message_text.h"
#include "data/portable_math.h"

namespace alpharange::calc {

double EnergyForRangeUnchecked(const Table& t, double r, bool projected) {
    const int c = projected ? 2 : 1;
    const MaterialTableData& rows = t.rows();
    const auto& range = rows.Range[c];
    const TableColumn& lnT = t.logEnergy();
    if (r < range[1]) {
        const double p = std::log(range[2] / range[1]) / (lnT[2] - lnT[1]);
        return rows.Energy[1] * std::exp(std::log(r / range[1]) / p);
    }
    const int i = std::clamp(
        static_cast<int>(std::lower_bound(range.begin() + 1, range.begin() + TableRows + 1, r) -
                         range.begin()),
        2, TableRows);
    // r = R(i-1) + (R(i) - R(i-1)) J(E) / J(E(i)), solved for J and then for E.
    const double w = (r - range[i - 1]) / (range[i] - range[i - 1]);
    const double scale = rows.Energy[i - 1] / rows.StoppingPower[3][i - 1];
    const double y = w * t.intervalIntegral(i) / scale;
    const double g = t.oneMinusK(i);
    const double x = g == 0 ? y : LogOnePlus(g * y) / g;
    return rows.Energy[i - 1] * std::exp(x);
}

Result<double> EnergyForRange(const Table& t, double r, bool projected) {
    if (projected && !t.RangeAscends(true)) {
        return Error{TableLabel(t) +
                     ": the projected ranges do not grow with energy, so no energy "
                     "belongs to a projected range"};
    }
    if (!(r >= t.MinRange(projected) && r <= t.MaxRange(projected))) {
        return Error{Shown(r) + " g/cm2 is outside the " + (projected ? "projected" : "CSDA") +
                     " ranges of " + TableLabel(t) + " (" + Shown(t.MinRange(projected)) + " to " +
                     Shown(t.MaxRange(projected)) + " g/cm2)"};
    }
    return std::min(EnergyForRangeUnchecked(t, r, projected), t.MaxEnergy());
}

}  // namespace alpharange::calc
