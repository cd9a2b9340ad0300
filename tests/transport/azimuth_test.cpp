// The azimuth of a random word against the trigonometric functions of its angle.
#include "transport/azimuth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/constants.h"

namespace alpharange::transport {
namespace {

// Every cell's edges and a spread of words across the circle: cos and sin of 2 pi (w + 1/2) / 2^32
// to 1e-15.
TEST(Azimuth, IsTheCosineAndSineOfTheWordsAngle) {
    const auto check = [](std::uint32_t w) {
        const double phi = 2 * physics::Pi * (static_cast<double>(w) + 0.5) * 0x1p-32;
        const Azimuth a = AzimuthOfWord(w);
        EXPECT_NEAR(a.cosPhi, std::cos(phi), 1e-15) << w;
        EXPECT_NEAR(a.sinPhi, std::sin(phi), 1e-15) << w;
    };
    for (std::uint32_t cell = 0; cell < 256; ++cell) {
        check(cell << 24);
        check((cell << 24) | 0xffffffu);
    }
    for (std::uint32_t i = 0; i < 100000; ++i) check(i * 2654435761u);
}

}  // namespace
}  // namespace alpharange::transport
