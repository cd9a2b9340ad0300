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

double LayerRangeAt(const Table& t, double e) {
    if (!(e >= t.MinEnergy())) return RangeAt(t, e);
    const double lnE = std::log(e);
    const int i = TableCaches::Bracket(t, e, lnE);
    const MaterialTableData& rows = t.rows();
    const double g = TableCaches::oneMinusK(t, i);
    const double x = lnE - TableCaches::logEnergy(t)[i - 1];
    const double scale = rows.Energy[i - 1] / rows.StoppingPower[3][i - 1];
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
    const double scale = rows.Energy[i - 1] / rows.StoppingPower[3][i - 1];
    const double y = (r - range[i - 1]) / scale;
    const double g = TableCaches::oneMinusK(t, i);
    const double x = g == 0 ? y : LogOnePlus(g * y) / g;
    return std::min(rows.Energy[i - 1] * std::exp(x), rows.Energy[i]);
}

}  // namespace alpharange::calc
