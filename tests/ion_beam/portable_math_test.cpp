// The spectrum's own sine, cosine and erfc against the C library's (an independent method; glibc's
// sine and cosine are correctly rounded), and the exit cosine and centre-of-mass half-angle sine
// built on them against the angles they stand for.
#include "ion_beam/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ion_beam/kinematics.h"

namespace alpharange::ion_beam {
namespace {

constexpr double Degree = std::numbers::pi / 180;

TEST(PortableMath, SineAndCosineWithinAUnitInTheLastPlace) {
    // every angle a setup can give, and whole turns beyond, where the reduction by pi/2 counts
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 3.3e-4 + (i % 7) * 1e-9;
        for (const auto& [ours, theirs] :
             {std::pair{Sine(x), std::sin(x)}, {Cosine(x), std::cos(x)}})
            ASSERT_LE(std::fabs(ours - theirs), 2.3e-16 * std::fmax(std::fabs(theirs), 1e-3)) << x;
    }
    EXPECT_EQ(Sine(0), 0);
    EXPECT_EQ(Cosine(0), 1);
    EXPECT_EQ(Cosine(std::numbers::pi), -1);
}

TEST(PortableMath, ErfcWithinItsStatedError) {
    for (int i = -300000; i <= 300000; ++i) {
        const double x = i * 1e-4;  // to 30, where erfc is far below the smallest double
        const double e = std::erfc(x);
        ASSERT_LE(std::fabs(Erfc(x) - e), 4.5e-16) << x;
        if (e > 1e-300) {
            ASSERT_LE(std::fabs(Erfc(x) - e), 1.2e-14 * e) << x;
        }
    }
    // hand values: erfc(1) = 0.157299207050285130658..., erfc(5) = 1.5374597944280348502e-12
    EXPECT_NEAR(Erfc(1), 0.15729920705028513, 4.5e-16);
    EXPECT_NEAR(Erfc(5), 1.5374597944280349e-12, 2e-26);
    EXPECT_EQ(Erfc(-40), 2);
    EXPECT_EQ(Erfc(40), 0);
    EXPECT_TRUE(std::isnan(Erfc(std::nan(""))));
}

TEST(PortableMath, ExitCosineAndHalfAngleSineAreTheAnglesOfKinematics) {
    struct Case {
        Geometry geometry;
        double theta, alpha, phi;
    };
    for (const Case& c :
         {Case{Geometry::Ibm, 170, 0, 0}, Case{Geometry::Ibm, 150, 45, 0},
          Case{Geometry::Cornell, 165, 30, 0}, Case{Geometry::General, 160, 50, 70}})
        EXPECT_NEAR(
            ExitCosine(c.geometry, c.theta * Degree, c.alpha * Degree, c.phi * Degree),
            std::cos(ExitAngle(c.geometry, c.theta * Degree, c.alpha * Degree, c.phi * Degree)),
            1e-15);
    for (const double m2 : {12.0, 28.0, 197.0}) {
        for (const double theta : {95.0, 135.0, 170.0, 179.0}) {
            const double k = KinematicFactor(4.0026, m2, theta * Degree).k[0];
            EXPECT_NEAR(CentreOfMassHalfAngleSine(4.0026, m2, theta * Degree, k),
                        std::sin(CentreOfMassAngle(4.0026, m2, theta * Degree, k) / 2), 1e-15)
                << m2 << " " << theta;
        }
    }
}

}  // namespace
}  // namespace alpharange::ion_beam
