// The scattering grids the build stores (scattering_grid_data.cpp, written by
// alpharange-scattering-grid from physics/nuclear_scattering_grid.h): bit for bit what the
// computation gives, so that no table depends on whether a value was stored or computed.
#pragma once

#include <span>

namespace alpharange::physics {

struct StoredTransportGrid {
    double massRatio;        // target-to-projectile, TransportMassRatio(z)
    const double* lnValues;  // ScatteringGridSize values of ln J_tr
};

// ln J_n on the grid (ScatteringGridSize values).
std::span<const double> StoredLnNuclearStoppingGrid();

// ln J_tr of every element from H to U.
std::span<const StoredTransportGrid> StoredTransportGrids();

}  // namespace alpharange::physics
