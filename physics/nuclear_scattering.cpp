#include "physics/nuclear_scattering.h"

#include <algorithm>
#include <cmath>

#include "physics/bessel.h"
#include "physics/constants.h"

namespace alpharange::physics {
namespace {

constexpr double kC[4] = {0.18175, 0.50986, 0.28022, 0.028171};
constexpr double kD[4] = {3.1998, 0.94229, 0.4029, 0.20162};

constexpr int kQuadraturePoints = 40;
constexpr double kImpulseLimit = 0.05;  // radians: below this the impulse approximation is used

// theta_imp of Eq. (10) of docs/model.md.
double ImpulseAngle(double eps, double p) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += kC[i] * kD[i] * BesselK1(kD[i] * p);
    return sum / eps;
}

// x^2 f(x) for the radial function f = 1 - p^2/x^2 - phi(x)/(x eps); zero at closest approach.
double ClosestApproachFunction(double x, double eps, double p) {
    return x * x - p * p - x * UniversalScreening(x) / eps;
}

// The scattering integral of Eq. (10) of docs/model.md.
double ExactAngle(double eps, double p) {
    double hi = std::max(p, 1e-12);
    while (ClosestApproachFunction(hi, eps, p) < 0) hi *= 2;
    double lo = 0;
    for (int it = 0; it < 200 && hi - lo > 1e-12 * hi; ++it) {
        double mid = 0.5 * (lo + hi);
        (ClosestApproachFunction(mid, eps, p) < 0 ? lo : hi) = mid;
    }
    const double x0 = hi;
    const double ratio = p / x0;
    // integral over u in (0,1) of du / sqrt(F(u)), u = cos t, midpoint rule in t
    double sum = 0;
    for (int j = 0; j < kQuadraturePoints; ++j) {
        double t = (j + 0.5) * (Pi / 2) / kQuadraturePoints;
        double u = std::cos(t);
        double f = 1 - ratio * ratio * u * u - u * UniversalScreening(x0 / u) / (x0 * eps);
        if (f <= 0) continue;  // only rounding at u -> 1 can get here
        sum += std::sin(t) / std::sqrt(f);
    }
    double integral = sum * (Pi / 2) / kQuadraturePoints;
    double theta = Pi - 2 * ratio * integral;
    return std::clamp(theta, 0.0, Pi);
}

}  // namespace

// Eq. (9) of docs/model.md; Ziegler, Biersack and Littmark (1985).
double UniversalScreening(double x) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += kC[i] * std::exp(-kD[i] * x);
    return sum;
}

double CentreOfMassAngle(double eps, double p) {
    double theta = ImpulseAngle(eps, p);
    return theta < kImpulseLimit ? theta : ExactAngle(eps, p);
}

}  // namespace alpharange::physics
