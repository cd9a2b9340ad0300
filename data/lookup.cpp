// Total stopping power at a typed energy, by log-log interpolation between table rows.
#include "data/lookup.h"

#include <cmath>

#include "data/material_table.h"
#include "data/number_format.h"

namespace alpharange {

LookupResult LookupStoppingPower(const std::string& text) {
    using Module1::Energy;
    using Module1::StoppingPower;

    LookupResult result;
    const double e = ParseNumber(text);
    result.EnteredEnergy = e;
    // Written so that anything not a number in range is refused as well.
    if (!(e >= MinLookupEnergy && e <= MaxLookupEnergy)) return result;
    // Above the table's last row there is nothing to interpolate between; the line is not
    // extended upwards. (Before any load Energy(122) is 0, so every energy is refused.)
    if (!(e <= Energy[TableRows])) return result;

    int i = 1;
    while (i < TableRows && Energy[i] < e) ++i;
    if (i == 1) i = 2;

    const double a = std::log(StoppingPower[3][i]);
    const double b = std::log(StoppingPower[3][i - 1]);
    const double c = std::log(Energy[i]);
    const double d = std::log(Energy[i - 1]);
    const double f = std::log(e);
    const double p = (a - b) * (c - f);
    const double q = p / (c - d);
    const double s = std::exp(a - q);
    // Extended below row 1 over a steep pair of rows, the line can leave the doubles.
    if (!(std::isfinite(s) && s > 0)) return result;

    result.InRange = true;
    result.TotalPower = s;
    result.EnergyText = FormatScientific(e);
    result.TotalPowerText = FormatScientific(s);
    return result;
}

}  // namespace alpharange
