#include "ion_beam/cross_section.h"

#include <algorithm>
#include <cmath>

#include "ion_beam/kinematics.h"
#include "ion_beam/portable_math.h"

namespace alpharange::ion_beam {
namespace {

// e^2 / (4 pi epsilon_0) in MeV cm (CODATA 2018: 1.43996448 MeV fm).
constexpr double ESquaredMeVCm = 1.43996448e-13;
constexpr double Cm2PerMb = 1e-27;

}  // namespace

ScreenedCrossSection::ScreenedCrossSection(Screening screening, const Collision& c, double theta,
                                           double k)
    : screening_(screening) {
    const double x = c.m1 / c.m2;
    const double s = Sine(theta), cs = Cosine(theta);
    const double root = std::sqrt(std::max(0.0, 1 - x * x * s * s));
    // The sign of the solution: the + root unless k is the smaller of two (m1 > m2).
    const KinematicFactors both = KinematicFactor(c.m1, c.m2, theta);
    const bool minus = both.count == 2 && std::fabs(k - both.k[1]) < std::fabs(k - both.k[0]);
    const double bracket = minus ? root - cs : root + cs;
    const double s2 = s * s;
    charges_ = c.z1 * c.z2 * ESquaredMeVCm / 4;
    angular_ = 4 / (s2 * s2) * bracket * bracket / root / Cm2PerMb;
    cmShare_ = c.m2 / (c.m1 + c.m2);
    // Andersen, Besenbacher, Loftager and Moller, Phys. Rev. A 21 (1980) 1891.
    v1KeV_ =
        0.04873 * c.z1 * c.z2 * std::sqrt(std::pow(c.z1, 2.0 / 3.0) + std::pow(c.z2, 2.0 / 3.0));
    halfSine_ = CentreOfMassHalfAngleSine(c.m1, c.m2, theta, k);
    lEcuyer_ = 0.049 * c.z1 * std::pow(c.z2, 4.0 / 3.0);
}

double ScreenedCrossSection::Factor(double eMeV) const {
    if (screening_ == Screening::None) return 1;
    const double eCmKeV = 1000 * eMeV * cmShare_;
    if (screening_ == Screening::LEcuyer) return 1 - lEcuyer_ / eCmKeV;
    const double r = v1KeV_ / eCmKeV;
    const double q = v1KeV_ / (2 * eCmKeV * halfSine_);
    const double d = 1 + r + q * q;
    return (1 + r / 2) * (1 + r / 2) / (d * d);
}

double RutherfordMbPerSr(const Collision& c, double eMeV, double theta, double k) {
    return ScreenedCrossSection(Screening::None, c, theta, k).RutherfordMbPerSr(eMeV);
}

double ScreeningFactor(Screening screening, const Collision& c, double eMeV, double theta,
                       double k) {
    return ScreenedCrossSection(screening, c, theta, k).Factor(eMeV);
}

double NonRutherfordOnsetMeV(int z2) { return 0.25 * z2 + 0.4; }

}  // namespace alpharange::ion_beam
