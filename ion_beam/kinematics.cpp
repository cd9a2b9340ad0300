#include "ion_beam/kinematics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace alpharange::ion_beam {

KinematicFactors KinematicFactor(double m1, double m2, double theta) {
    KinematicFactors out;
    const double s = std::sin(theta), c = std::cos(theta);
    const double d = m2 * m2 - m1 * m1 * s * s;
    if (d < 0) return out;
    const double root = std::sqrt(d);
    const double sum = m1 + m2;
    const double plus = (root + m1 * c) / sum;
    const double minus = (root - m1 * c) / sum;
    if (m1 < m2) {
        out.k[out.count++] = plus * plus;
    } else if (m1 == m2) {
        if (c > 0) out.k[out.count++] = plus * plus;
    } else if (c > 0) {
        // Both roots are positive only forwards of pi/2: -minus is then the other velocity.
        out.k[out.count++] = plus * plus;
        if (minus < 0) out.k[out.count++] = minus * minus;
    }
    return out;
}

double CentreOfMassAngle(double m1, double m2, double theta, double k) {
    // The laboratory velocity ratio v1/v0 = sqrt(k); in the centre of mass the projectile moves
    // with v0 m2 / (m1 + m2) both before and after.
    const double v = std::sqrt(k);
    const double vx = v * std::cos(theta) - m1 / (m1 + m2);
    const double vy = v * std::sin(theta);
    return std::atan2(vy, vx);
}

double ExitAngle(Geometry geometry, double theta, double alpha, double phi) {
    switch (geometry) {
        case Geometry::Ibm:
            return std::fabs(std::numbers::pi - theta - alpha);
        case Geometry::Cornell:
            return std::acos(std::clamp(-std::cos(theta) * std::cos(alpha), -1.0, 1.0));
        case Geometry::General:
            break;
    }
    const double c =
        -std::cos(theta) * std::cos(alpha) + std::sin(theta) * std::sin(alpha) * std::cos(phi);
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace alpharange::ion_beam
