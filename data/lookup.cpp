// Total stopping power at a typed energy, by log-log interpolation between table rows.
#include "data/lookup.h"

#include <cmath>

#include "data/interpolation.h"
#include "data/material_table.h"
#include "data/number_format.h"

namespace alpharange {

LookupResult LookupStoppingPower(const MaterialTableData& table, const std::string& text) {
    const double e = ParseNumber(text);
    const LookupResult refused{false, e, 0, {}, {}};
    // Written so that anything not a number in range is refused as well.
    if (!(e >= MinLookupEnergy && e <= MaxLookupEnergy)) return refused;
    // Above the table's last row there is nothing to interpolate between; the line is not
    // extended upwards. (Before any load Energy(122) is 0, so every energy is refused.)
    if (!(e <= table.Energy[TableRows])) return refused;

    const int i = BracketRow(table.Energy, e);
    const double s = InterpolateLogLog(table.Energy, table.StoppingPower[3], i, e);
    // Extended below row 1 over a steep pair of rows, the line can leave the doubles.
    if (!(std::isfinite(s) && s > 0)) return refused;

    return LookupResult{true, e, s, FormatScientific(e), FormatScientific(s)};
}

LookupResult LookupStoppingPower(const std::string& text) {
    return LookupStoppingPower(Module1::MaterialTable, text);
}

}  // namespace alpharange
