#include "calc/bragg_mixture.h"

#include <cmath>

#include "calc/columns.h"
#include "calc/internal/table_caches.h"
#include "calc/message_text.h"

namespace alpharange::calc {

Result<Table> BraggMixture(std::span<const MixturePart> parts, TableValue header,
                           const std::string& method, std::string name) {
    if (parts.empty()) return Error{"a mixture by Bragg's rule needs at least one part"};
    double sum = 0;
    for (const MixturePart& p : parts) {
        if (p.table == nullptr || !(p.weight > 0))
            return Error{"a part of a mixture needs a table and a weight above 0"};
        sum += p.weight;
    }
    if (!(std::fabs(sum - 1) < 1e-9)) return Error{"the weights of a mixture do not add up to 1"};
    const MaterialTableData& grid = parts[0].table->rows();
    TableValue value = std::move(header);
    value.header[1] = "Computed by AlphaRange, helium ions: " + method;
    value.rows = MaterialTableData{};
    MaterialTableData& rows = value.rows;
    rows.Energy = grid.Energy;
    double inverseRange = 0;
    for (const MixturePart& p : parts) {
        const Table& t = *p.table;
        if (!(t.MinEnergy() <= grid.Energy[1] && t.MaxEnergy() >= grid.Energy[TableRows]))
            return Error{TableLabel(t) + " does not span the energies of " +
                         TableLabel(*parts[0].table) + " (" + Shown(grid.Energy[1]) + " to " +
                         Shown(grid.Energy[TableRows]) + " MeV)"};
        for (int i = 1; i <= TableRows; ++i) {
            for (int c = 1; c <= 3; ++c)
                rows.StoppingPower[c][i] += p.weight * StoppingPowerAt(t, c, grid.Energy[i]);
            rows.Range[Ranges::Projected][i] +=
                p.weight * RangeAt(t, grid.Energy[i], true) / RangeAt(t, grid.Energy[i]);
        }
        inverseRange += p.weight / RangeAt(t, grid.Energy[1]);
    }
    // The intervals' integrals of 1/S are those of a table with these stopping powers and any
    // rising ranges; the table is then made again with the ranges they give.
    for (int i = 1; i <= TableRows; ++i) rows.Range[Ranges::Csda][i] = i;
    const TableColumn detour = rows.Range[Ranges::Projected];
    rows.Range[Ranges::Projected] = rows.Range[Ranges::Csda];
    Result<Table> draft = Table::FromValue(value, name);
    if (!draft) return draft;
    rows.Range[Ranges::Csda][1] = 1 / inverseRange;
    for (int i = 2; i <= TableRows; ++i)
        rows.Range[Ranges::Csda][i] =
            rows.Range[Ranges::Csda][i - 1] + internal::TableCaches::intervalIntegral(*draft, i);
    for (int i = 1; i <= TableRows; ++i)
        rows.Range[Ranges::Projected][i] = rows.Range[Ranges::Csda][i] * detour[i];
    return Table::FromValue(std::move(value), std::move(name));
}

}  // namespace alpharange::calc
