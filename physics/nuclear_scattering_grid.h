// The reduced nuclear stopping and transport cross sections of the universal potential on a fixed
// grid of reduced energies, computed from the scattering angles (physics/nuclear_scattering.h).
// Computing them takes about half a second, so the build stores them (scattering_grid_data.h);
// the lookups compute only what is not stored.
#pragma once

#include <vector>

namespace alpharange::physics {

// The grid: log-spaced reduced energies from 1e-7 to 1e9, 30 a decade.
inline constexpr double ScatteringGridEpsMin = 1e-7;
inline constexpr int ScatteringGridPerDecade = 30;
inline constexpr int ScatteringGridSize = 16 * ScatteringGridPerDecade + 1;

// ln J_n at every grid energy.
std::vector<double> ComputeLnNuclearStoppingGrid();

// ln J_tr at every grid energy for target-to-projectile mass ratio massRatio.
std::vector<double> ComputeLnTransportGrid(double massRatio);

// The target-to-projectile mass ratio of element z (1 to 92), as the transport lookup keys it.
double TransportMassRatio(int z);

}  // namespace alpharange::physics
