// The centre-of-mass scattering angle in the universal screened potential, fast enough to be
// evaluated at every collision of a Monte Carlo history.
//
// The same potential and reduced units as the nuclear stopping (physics/nuclear_scattering.h):
// reduced energy eps = a E_cm / (Z1 Z2 e^2), reduced impact parameter b = p / a. Glancing
// collisions take the impulse approximation theta = F(b) / eps with
// F(b) = sum_i c_i d_i K1(d_i b), read from a table of ln F over ln b; the others solve the
// scattering integral, the distance of closest approach by a safeguarded Newton iteration and the
// integral by Gauss-Legendre quadrature in t (u = cos t), whose integrand is smooth at the turning
// point (physics/angle_grid.h). The angles of the other collisions are read from the grid the
// build stores, in ln eps and ln(eps b), by bilinear interpolation of ln theta; the tests hold
// every angle to the reference integral of physics/ within 1e-3.
#pragma once

#include <vector>

namespace alpharange::transport {

class ScatteringAngle {
  public:
    // Builds the impulse table (a few thousand Bessel evaluations; the grid is stored).
    ScatteringAngle();

    // Centre-of-mass angle (radians, 0 to pi) at reduced energy eps > 0 and reduced impact
    // parameter b >= 0.
    double CentreOfMass(double eps, double b) const;

    // The impulse-approximation numerator F(b) (theta = F(b) / eps for glancing collisions).
    double ImpulseNumerator(double b) const;

    // The reduced impact parameter at which F(b) = f (f > 0): the inverse of ImpulseNumerator.
    double ImpactParameterForNumerator(double f) const;

  private:
    double ImpulseNumerator(double b, double lnB) const;  // b > 0, lnB its logarithm

    double lnBMin_ = 0, lnBStep_ = 0;
    std::vector<double> lnF_, f_;  // ln F and F at ln b = lnBMin_ + k lnBStep_
    const float* grid_ = nullptr;  // ln theta, stored by the build (physics/angle_grid.h)
};

// The angle below which the impulse approximation is used, as the nuclear stopping does.
inline constexpr double ImpulseAngleLimit = 0.05;

}  // namespace alpharange::transport
