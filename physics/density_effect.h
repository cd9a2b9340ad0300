// Density-effect correction delta of the stopping number, by the general Sternheimer-Peierls
// parametrisation from the mean excitation energy, the plasma energy and the phase.
// For helium ions below 1 GeV (beta gamma < 0.8) it is zero in most materials.
#pragma once

#include "physics/material.h"

namespace alpharange::physics {

// delta at eta = beta gamma.
double DensityEffect(const Material& m, double eta);

}  // namespace alpharange::physics
