#include "ion_beam/kinematics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ion_beam/portable_math.h"

namespace alpharange::ion_beam {

KinematicFactors KinematicFactor(double m1, double m2, double theta) {
    KinematicFactors out;
    const double s = Sine(theta), c = Cosine(theta);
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
    const double vx = v * Cosine(theta) - m1 / (m1 + m2);
    const double vy = v * Sine(theta);
    return std::atan2(vy, vx);
}

double CentreOfMassHalfAngleSine(double m1, double m2, double theta, double k) {
    const double v = std::sqrt(k);
    const double vx = v * Cosine(theta) - m1 / (m1 + m2);
    const double vy = v * Sine(theta);
    // sin(t/2) = sqrt((1 - cos t) / 2), which loses no digits backwards of 90 degrees
    return std::sqrt(0.5 * (1 - vx / std::sqrt(vx * vx + vy * vy)));
}

double ExitCosine(Geometry geometry, double theta, double alpha, double phi) {
    switch (geometry) {
        case Geometry::Ibm:
            return Cosine(std::numbers::pi - theta - alpha);
        case Geometry::Cornell:
            return std::clamp(-Cosine(theta) * Cosine(alpha), -1.0, 1.0);
        case Geometry::General:
            break;
    }
    return std::clamp(-Cosine(theta) * Cosine(alpha) + Sine(theta) * Sine(alpha) * Cosine(phi),
                      -1.0, 1.0);
}

double ExitAngle(Geometry geometry, double theta, double alpha, double phi) {
    if (geometry == Geometry::Ibm) return std::fabs(std::numbers::pi - theta - alpha);
    return std::acos(ExitCosine(geometry, theta, alpha, phi));
}

}  // namespace alpharange::ion_beam
