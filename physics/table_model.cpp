#include "physics/table_model.h"

#include "physics/electronic_stopping.h"
#include "physics/nuclear_stopping.h"
#include "physics/range_integration.h"

namespace alpharange::physics {

MaterialRows ComputeTable(const Material& m, ParameterSource source) {
    return ComputeTable(m, ElectronicModelFor(m, source));
}

MaterialRows ComputeTable(const Material& m, const ElectronicModel& model) {
    auto electronic = [&](double t) { return ElectronicStopping(m, model, t); };
    auto nuclear = [&](double t) { return NuclearStopping(m, t); };
    const RangeResult ranges =
        IntegrateRanges([&](double t) { return electronic(t) + nuclear(t); },
                        [&](double t) { return TransportCrossSection(m, t); });
    MaterialRows rows{};
    const auto& grid = EnergyGrid();
    for (int i = 0; i < GridSize; ++i) {
        TableRow& r = rows[i];
        r.energy = grid[i];
        r.electronic = electronic(grid[i]);
        r.nuclear = nuclear(grid[i]);
        r.total = r.electronic + r.nuclear;
        r.csda = ranges.csda[i];
        r.projected = ranges.projected[i];
        r.detour = r.projected / r.csda;
    }
    return rows;
}

}  // namespace alpharange::physics
