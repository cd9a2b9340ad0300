// The centre-of-mass scattering angle of the universal potential by a fast form of the
// scattering integral, and its grid over the reduced energy and impact parameter, which the build
// stores (angle_grid_data.cpp, written by alpharange-scattering-grid --angles) for the transport
// Monte Carlo to read at every collision.
//
// The distance of closest approach by a safeguarded Newton iteration, the integral by 16-point
// Gauss-Legendre quadrature in t (u = cos t), whose integrand is smooth at the turning point.
// The grid holds ln theta over ln eps and v = ln eps + w(b), w(b) = ln b up to b = 1 and b - 1
// beyond: below b = 1, v is ln(eps b), in which the unscreened angle 2 atan(e^-v / 2) depends on v
// alone; beyond, the screened angle falls exponentially in b, so ln theta is nearly straight in v
// there too. It spans the reduced energies of helium from a few eV on uranium to 100 MeV on
// hydrogen, and of the atoms of a recoil cascade down to about 1 eV of uranium on uranium
// (eps 8e-7), and the impact parameters from near head-on (eps b = e^-20) to past the glancing
// limit.
#pragma once

#include <span>
#include <vector>

namespace alpharange::physics {

// The angle (radians, 0 to pi) at reduced energy eps > 0 and reduced impact parameter b >= 0.
double ScreenedIntegralAngle(double eps, double b);

// The impulse-approximation numerator F(b) = sum_i c_i d_i K1(d_i b) (theta = F(b) / eps).
double ExactImpulseNumerator(double b);

inline constexpr double AngleGridLnEpsMin = -14.010340371976182;  // ln 1e-4 - 120 steps
inline constexpr double AngleGridLnEpsMax = 16.11809565095832;    // ln 1e7
inline constexpr double AngleGridVMin = -20, AngleGridVMax = 24;
inline constexpr double AngleGridStep = 0.04;
inline constexpr int AngleGridEps = 755, AngleGridV = 1101;  // (max - min) / step + 1, rounded up
static_assert((AngleGridEps - 2) * AngleGridStep < AngleGridLnEpsMax - AngleGridLnEpsMin &&
                  (AngleGridEps - 1) * AngleGridStep >= AngleGridLnEpsMax - AngleGridLnEpsMin,
              "the grid's reduced energies reach ln 1e7");
static_assert((AngleGridV - 1) * AngleGridStep >= AngleGridVMax - AngleGridVMin - 1e-9,
              "the grid's impact parameters reach their end");

// v of (ln eps, b) with ln b given, and b of (ln eps, v).
inline double AngleGridCoordinate(double lnEps, double b, double lnB) {
    return lnEps + (b <= 1 ? lnB : b - 1);
}

// ln theta on the grid, [i * AngleGridV + j] at ln eps = min + i step, v = min + j step, computed.
std::vector<float> ComputeLnAngleGrid();

// The same as the build stored it.
std::span<const float> StoredLnAngleGrid();

}  // namespace alpharange::physics
