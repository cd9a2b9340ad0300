// The beam's depth curve against a direct quadrature of the convolution, on a curve shaped as a
// single ion's (rising steeply to its end, with a step at a layer boundary).
#include "calc/beam_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace alpharange::calc {
namespace {

// A curve on [0, 40] (um, say) like a Bragg curve, with a boundary at 10 where it steps up.
struct Curve {
    std::vector<double> depth, value;
};
Curve BraggLike() {
    Curve c;
    for (int k = 0; k <= 400; ++k) {
        const double z = 40.0 * (1.0 - std::pow(1.0 - k / 400.0, 1.5));  // finer towards the end
        if (k > 0 && c.depth.back() < 10.0 && z > 10.0) {
            c.depth.push_back(10.0);
            c.value.push_back(1.0 / std::sqrt(40.5 - 10.0));
            c.depth.push_back(10.0);
            c.value.push_back(1.3 / std::sqrt(40.5 - 10.0));
        }
        c.depth.push_back(z);
        c.value.push_back((z > 10.0 ? 1.3 : 1.0) / std::sqrt(40.5 - z));
    }
    return c;
}

// d at z: linear between samples, its first value in front, 0 behind (right-continuous at a
// boundary: the deeper material).
double At(const Curve& c, double z) {
    if (z < c.depth.front()) return c.value.front();
    if (z > c.depth.back()) return 0.0;
    // the last sample at or before z, and not the last sample
    std::size_t j = static_cast<std::size_t>(std::upper_bound(c.depth.begin(), c.depth.end(), z) -
                                             c.depth.begin() - 1);
    if (j + 1 >= c.depth.size()) j = c.depth.size() - 2;
    const double a = c.depth[j], b = c.depth[j + 1];
    if (!(b > a)) return c.value[j + 1];
    return c.value[j] + (c.value[j + 1] - c.value[j]) * (z - a) / (b - a);
}

TEST(BeamCurve, AgreesWithADirectQuadratureOfTheConvolution) {
    const Curve c = BraggLike();
    for (const double sigma : {0.05, 0.32, 2.0}) {
        const std::vector<double> beam = ConvolveWithRangeSpread(c.depth, c.value, sigma);
        ASSERT_EQ(beam.size(), c.depth.size());
        for (std::size_t i = 0; i < c.depth.size(); i += 13) {
            // Simpson over z - 9 sigma .. z + 9 sigma in 200 000 steps
            const int steps = 200000;
            const double z = c.depth[i], h = 18.0 * sigma / steps;
            double sum = 0;
            for (int k = 0; k <= steps; ++k) {
                const double zp = z - 9.0 * sigma + k * h;
                const double t = (z - zp) / sigma;
                const double f = At(c, zp) * std::exp(-0.5 * t * t) / (sigma * std::sqrt(2 * M_PI));
                sum += f * (k == 0 || k == steps ? 1 : (k % 2 ? 4 : 2));
            }
            EXPECT_NEAR(beam[i], sum * h / 3, 2e-4 * c.value.back()) << sigma << " at " << z;
        }
    }
}

TEST(BeamCurve, LeavesTheEntranceAndLowersThePeak) {
    const Curve c = BraggLike();
    const std::vector<double> same = ConvolveWithRangeSpread(c.depth, c.value, 0.0);
    EXPECT_EQ(same, c.value);
    const std::vector<double> beam = ConvolveWithRangeSpread(c.depth, c.value, 0.32);
    // Away from the ends and the boundary the curve is smooth and the beam follows it, to
    // sigma^2 d'' / 2 (3e-5 of d here).
    for (std::size_t i = 0; i < c.depth.size(); ++i) {
        if (c.depth[i] > 3.0 && c.depth[i] < 8.0) {
            EXPECT_NEAR(beam[i] / c.value[i], 1.0, 1e-4);
        }
    }
    EXPECT_LT(beam.back(), 0.6 * c.value.back());
    double peak = 0;
    for (double v : beam) peak = std::max(peak, v);
    EXPECT_LT(peak, c.value.back());
}

}  // namespace
}  // namespace alpharange::calc
