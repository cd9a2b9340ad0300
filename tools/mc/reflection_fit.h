// A published fit of particle reflection coefficients at normal incidence, for the validation
// report: E. W. Thomas, R. K. Janev and J. Smith, "Scaling of particle and energy reflection
// coefficients", Nucl. Instrum. Methods B 69 (1992) 427, fitted to measured and computed
// coefficients of light ions on many targets.
#pragma once

#include <optional>

namespace alpharange::tools {

// Lindhard's reduced energy (Thomas-Fermi screening) of a helium atom of eKeV on an atom (z, mass
// in u), the fit's variable: 32.55 E M2 / ((M1 + M2) Z1 Z2 (Z1^2/3 + Z2^2/3)^1/2), E in keV.
double LindhardReducedEnergy(int z, double massU, double eKeV);

// R_N = A1 ln(A2 eps + e) / (1 + A3 eps^A4 + A5 eps^A6) with the fit's coefficients for the mass
// ratio mu = M2 / M1; none where mu lies outside the ratios fitted (1, 3, 6 to 7, 12 to 15, from
// 20), within 2 % of 1 and 3.
std::optional<double> ThomasJanevSmithReflection(int z, double massU, double eKeV);

}  // namespace alpharange::tools
