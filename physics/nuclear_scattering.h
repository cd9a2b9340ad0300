// Classical elastic scattering of two screened nuclei in the universal interatomic potential
// phi(x) = 0.18175 e^-3.1998x + 0.50986 e^-0.94229x + 0.28022 e^-0.4029x + 0.028171 e^-0.20162x,
// with x = r / a and the universal screening length a = 0.8854 a0 / (Z1^0.23 + Z2^0.23).
//
// Everything here is in reduced units: the reduced energy eps = a E_cm / (Z1 Z2 e^2) and the
// reduced impact parameter p = b / a. The angle integral is evaluated by Gauss-Chebyshev (midpoint
// in u = cos t) quadrature after the distance of closest approach is found by bisection; for
// glancing collisions (angle below 0.05 rad) the impulse approximation, exact in that limit, is
// used instead.
#pragma once

namespace alpharange::physics {

// The universal screening function phi(x).
double UniversalScreening(double x);

// Centre-of-mass scattering angle (radians) at reduced energy eps and reduced impact parameter p.
double CentreOfMassAngle(double eps, double p);

// Reduced nuclear stopping cross section  J_n(eps) = integral of sin^2(theta/2) d(p^2);
// the stopping cross section per atom is  gamma E pi a^2 J_n(eps), gamma = 4 M1 M2 / (M1 + M2)^2.
double ReducedNuclearStopping(double eps);

// Reduced transport (momentum-transfer) cross section in the laboratory,
// J_tr(eps) = integral of (1 - cos theta_lab) d(p^2), for target-to-projectile mass ratio
// massRatio = M2 / M1; the cross section per atom is pi a^2 J_tr.
double ReducedTransportCrossSection(double eps, double massRatio);

}  // namespace alpharange::physics
