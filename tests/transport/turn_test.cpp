// The cosine and sine of a turn against the trigonometric functions.
#include "transport/turn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace alpharange::transport {
namespace {

// Across the series' range, at its end and beyond it, to a few units in the last place.
TEST(Turn, IsTheCosineAndSine) {
    for (double psi = 0; psi < 1; psi += 1.0 / 1024 + 1e-7) {
        double c = 0, s = 0;
        Turn(psi, c, s);
        EXPECT_NEAR(c, std::cos(psi), 4e-16) << psi;
        EXPECT_NEAR(s, std::sin(psi), 4e-16) << psi;
    }
    double c = 0, s = 0;
    Turn(0.5 - 1e-12, c, s);
    EXPECT_NEAR(c, std::cos(0.5), 1e-12);
    EXPECT_NEAR(s, std::sin(0.5), 1e-12);
}

}  // namespace
}  // namespace alpharange::transport
