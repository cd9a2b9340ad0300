#include "ion_beam/cross_section.h"

#include <algorithm>
#include <cmath>

#include "ion_beam/kinematics.h"

namespace alpharange::ion_beam {
namespace {

// e^2 / (4 pi epsilon_0) in MeV cm (CODATA 2018: 1.43996448 MeV fm).
constexpr double ESquaredMeVCm = 1.43996448e-13;
constexpr double Cm2PerMb = 1e-27;

}  // namespace

double RutherfordMbPerSr(const Collision& c, double eMeV, double theta, double k) {
    const double x = c.m1 / c.m2;
    const double s = std::sin(theta), cs = std::cos(theta);
    const double root = std::sqrt(std::max(0.0, 1 - x * x * s * s));
    // The sign of the solution: the + root unless k is the smaller of two (m1 > m2).
    const KinematicFactors both = KinematicFactor(c.m1, c.m2, theta);
    const bool minus = both.count == 2 && std::fabs(k - both.k[1]) < std::fabs(k - both.k[0]);
    const double bracket = minus ? root - cs : root + cs;
    const double a = c.z1 * c.z2 * ESquaredMeVCm / (4 * eMeV);
    const double s2 = s * s;
    const double sigma = a * a * 4 / (s2 * s2) * bracket * bracket / root;
    return sigma / Cm2PerMb;
}

double ScreeningFactor(Screening screening, const Collision& c, double eMeV, double theta,
                       double k) {
    if (screening == Screening::None) return 1;
    const double eCmKeV = 1000 * eMeV * c.m2 / (c.m1 + c.m2);
    if (screening == Screening::LEcuyer)
        return 1 - 0.049 * c.z1 * std::pow(c.z2, 4.0 / 3.0) / eCmKeV;
    // Andersen, Besenbacher, Loftager and Moller, Phys. Rev. A 21 (1980) 1891.
    const double v1KeV =
        0.04873 * c.z1 * c.z2 * std::sqrt(std::pow(c.z1, 2.0 / 3.0) + std::pow(c.z2, 2.0 / 3.0));
    const double r = v1KeV / eCmKeV;
    const double tCm = CentreOfMassAngle(c.m1, c.m2, theta, k);
    const double q = v1KeV / (2 * eCmKeV * std::sin(tCm / 2));
    const double d = 1 + r + q * q;
    return (1 + r / 2) * (1 + r / 2) / (d * d);
}

double NonRutherfordOnsetMeV(int z2) { return 0.25 * z2 + 0.4; }

}  // namespace alpharange::ion_beam
