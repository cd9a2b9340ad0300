// The range of layer calculations: the integral of the interpolated 1/S, and its inverse.
#include "calc/layer_range.h"

#include <algorithm>
#include <cmath>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "calc/internal/table_caches.h"
#include "data/portable_math.h"

namespace alpharange::calc {

using internal::TableCaches;

// R_L of Eq. (20) of docs/model.md.
double LayerRangeAt(const Table& t, double e) {
    if (!(e >= t.MinEnergy())) return RangeAt(t, e);
    const double lnE = std::log(e);
    const int i = TableCaches::Bracket(t, e, lnE);
    const MaterialTableData& rows = t.rows();
    const double g = TableCaches::oneMinusK(t, i);
    const double x = lnE - TableCaches::logEnergy(t)[i - 1];
    const double scale = rows.Energy[i - 1] / rows.StoppingPower[Power::Total][i - 1];
    return TableCaches::integratedRange(t)[i - 1] + scale * (g == 0 ? x : ExpMinusOne(g * x) / g);
}

double EnergyForLayerRange(const Table& t, double r) {
    if (!(r >= t.MinRange())) return EnergyForRangeUnchecked(t, r);
    const TableColumn& range = TableCaches::integratedRange(t);
    const int i = std::clamp(
        static_cast<int>(std::lower_bound(range.begin() + 1, range.begin() + TableRows + 1, r) -
                         range.begin()),
        2, TableRows);
    const MaterialTableData& rows = t.rows();
    // The interval's share w of its range step is expm1(g x) / expm1(g span), so
    // x = log1p(w expm1(g span)) / g, without multiplying back by g: a steep interval (expm1 near
    // -1) keeps w = 1 at the row above rather than falling to a log of a negative number.
    const TableColumn& lnT = TableCaches::logEnergy(t);
    const double span = lnT[i] - lnT[i - 1];
    const double w = (r - range[i - 1]) / (range[i] - range[i - 1]);
    const double g = TableCaches::oneMinusK(t, i);
    const double x = g == 0 ? w * span : LogOnePlus(w * ExpMinusOne(g * span)) / g;
    const double e = rows.Energy[i - 1] * std::exp(x);
    return std::clamp(std::isnan(e) ? rows.Energy[i - 1] : e, rows.Energy[i - 1], rows.Energy[i]);
}

}  // namespace alpharange::calc
