#include "physics/table_model.h"

#include "physics/electronic_stopping.h"
#include "physics/nuclear_stopping.h"
#include "physics/range_integration.h"

namespace alpharange::physics {

MaterialTableData ComputeTable(const Material& m, ParameterSource source) {
    return ComputeTable(m, ElectronicModelFor(m, source));
}

MaterialTableData ComputeTable(const Material& m, const ElectronicModel& model) {
    return ComputeTable(m, [&](double t) { return ElectronicStopping(m, model, t); });
}

MaterialTableData ComputeTable(const Material& m, const std::function<double(double)>& electronic) {
    auto nuclear = [&](double t) { return NuclearStopping(m, t); };
    const RangeResult ranges =
        IntegrateRanges([&](double t) { return electronic(t) + nuclear(t); },
                        [&](double t) { return TransportCrossSection(m, t); });
    MaterialTableData rows{};
    const auto& grid = EnergyGrid();
    for (int i = 1; i <= TableRows; ++i) {
        const double t = grid[i - 1];
        rows.Energy[i] = t;
        rows.StoppingPower[Power::Electronic][i] = electronic(t);
        rows.StoppingPower[Power::Nuclear][i] = nuclear(t);
        rows.StoppingPower[Power::Total][i] =
            rows.StoppingPower[Power::Electronic][i] + rows.StoppingPower[Power::Nuclear][i];
        rows.Range[Ranges::Csda][i] = ranges.csda[i - 1];
        rows.Range[Ranges::Projected][i] = ranges.projected[i - 1];
    }
    return rows;
}

}  // namespace alpharange::physics
