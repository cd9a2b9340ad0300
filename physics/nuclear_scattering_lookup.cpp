// The reduced cross sections at any energy: log-log interpolation in the stored grids, a grid
// computed (once, and kept) for a mass ratio the build did not store.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "physics/nuclear_scattering.h"
#include "physics/nuclear_scattering_grid.h"
#include "physics/scattering_grid_data.h"

namespace alpharange::physics {
namespace {

// Log-log interpolation on the reduced-energy grid, linear extrapolation at the ends.
double InterpolateOnGrid(const double* lnValues, double eps) {
    const double pos =
        (std::log10(eps) - std::log10(ScatteringGridEpsMin)) * ScatteringGridPerDecade;
    const int i = std::clamp(static_cast<int>(std::floor(pos)), 0, ScatteringGridSize - 2);
    const double f = pos - i;
    const auto k = static_cast<std::size_t>(i);
    return std::exp(lnValues[k] + f * (lnValues[k + 1] - lnValues[k]));
}

struct ComputedTransportGrids {
    std::mutex mutex;
    std::map<double, std::vector<double>> byMassRatio;
};

const double* TransportGrid(double massRatio) {
    for (const auto& g : StoredTransportGrids()) {
        if (g.massRatio == massRatio) return g.lnValues;
    }
    static ComputedTransportGrids computed;
    std::lock_guard lock(computed.mutex);
    auto it = computed.byMassRatio.find(massRatio);
    if (it == computed.byMassRatio.end())
        it = computed.byMassRatio.emplace(massRatio, ComputeLnTransportGrid(massRatio)).first;
    return it->second.data();
}

}  // namespace

double ReducedNuclearStopping(double eps) {
    return InterpolateOnGrid(StoredLnNuclearStoppingGrid().data(), eps);
}

double ReducedTransportCrossSection(double eps, double massRatio) {
    return InterpolateOnGrid(TransportGrid(massRatio), eps);
}

}  // namespace alpharange::physics
