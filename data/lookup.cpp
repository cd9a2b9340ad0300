// Total stopping power at a typed energy, by log-log interpolation between table rows.
#include "data/lookup.h"

#include <algorithm>
#include <cmath>

#include "data/material_table.h"
#include "data/number_format.h"

namespace alpharange {

LookupResult LookupStoppingPower(const std::string& text) {
    using Module1::Energy;
    using Module1::StoppingPower;

    const double e = ParseNumber(text);
    const LookupResult refused{false, e, 0, {}, {}, LookupRefusal::OutOfRange};
    // Written so that anything not a number in range is refused as well.
    if (!(e >= MinLookupEnergy && e <= MaxLookupEnergy)) return refused;
    // Above the table's last row there is nothing to interpolate between; the line is not
    // extended upwards. (Before any load Energy(122) is 0, so every energy is refused.)
    if (!(e <= Energy[TableRows])) return refused;

    // The first row, counted from row 1, whose energy is not less than e. The energies
    // ascend (the loader sees to it), so a binary search finds the same row.
    int i = static_cast<int>(
        std::lower_bound(Energy.begin() + 1, Energy.begin() + TableRows + 1, e) - Energy.begin());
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
    if (!(std::isfinite(s) && s > 0))
        return LookupResult{false, e, 0, {}, {}, LookupRefusal::NoValue};

    return LookupResult{true, e, s, FormatScientific(e), FormatScientific(s), LookupRefusal::None};
}

}  // namespace alpharange
