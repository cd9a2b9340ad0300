// The stored scattering angles against the reference scattering integral of the nuclear stopping.
#include "transport/scattering_angle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/constants.h"
#include "physics/nuclear_scattering.h"
#include "tests/transport/transport_fixture.h"

namespace alpharange::transport {
namespace {

// Over the span a helium history and its recoil cascades meet (reduced energies 1e-6 to 1e7,
// impact parameters from nearly head-on to far past the glancing limit), on points that fall
// between the grid's nodes: the angle and the energy transfer sin^2(theta / 2) within 1e-3 of the
// reference.
TEST(ScatteringAngle, MatchesTheReferenceIntegralWithin1e3) {
    const ScatteringAngle& angles = testing::Angles();
    double worstAngle = 0, worstTransfer = 0;
    for (double lnEps = -13.9; lnEps <= 16.1; lnEps += 0.1731) {
        for (double log10B = -9; log10B <= 1.6; log10B += 0.0537) {
            const double eps = std::exp(lnEps), b = std::pow(10.0, log10B);
            const double reference = physics::CentreOfMassAngle(eps, b);
            if (reference < 1e-9) continue;
            const double angle = angles.CentreOfMass(eps, b);
            const double sr = std::sin(0.5 * reference), sa = std::sin(0.5 * angle);
            worstAngle = std::max(worstAngle, std::abs(angle / reference - 1));
            worstTransfer = std::max(worstTransfer, std::abs(sa * sa / (sr * sr) - 1));
        }
    }
    EXPECT_LT(worstAngle, 1e-3);
    EXPECT_LT(worstTransfer, 1e-3);
}

// The limits the history relies on: head-on collisions turn the ion back, and the impulse
// numerator's inverse finds the impact parameter that gives a numerator.
TEST(ScatteringAngle, HeadOnAndInverse) {
    const ScatteringAngle& angles = testing::Angles();
    for (double eps : {1e-3, 1.0, 1e4}) EXPECT_NEAR(angles.CentreOfMass(eps, 0), physics::Pi, 1e-3);
    for (double b : {1e-5, 0.01, 1.0, 30.0})
        EXPECT_NEAR(angles.ImpactParameterForNumerator(angles.ImpulseNumerator(b)) / b, 1, 1e-9);
}

}  // namespace
}  // namespace alpharange::transport
