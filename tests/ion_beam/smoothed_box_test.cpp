// The smoothed box's integral of the normal distribution from its table against erfc and exp, and
// a box's channels against a sum of fine slices of it.
#include "ion_beam/smoothed_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace alpharange::ion_beam {
namespace {

TEST(SmoothedBox, TableIsTheDirectIntegralEverywhere) {
    double worst = 0;
    for (double t = -9; t <= 9; t += 1.0 / 1024 + 1e-7) {
        const double d = std::fabs(IntegratedNormal(t) - IntegratedNormalDirect(t));
        worst = std::max(worst, d / std::max(1.0, std::fabs(t)));
    }
    EXPECT_LT(worst, 1e-15);
}

// A box of 10 keV smoothed by 4 keV over 1 keV channels holds all its counts, and each channel is
// the sum of 400 thin slices of the box, each a Gaussian alone (the box as the limit of points).
TEST(SmoothedBox, ChannelsAreTheBoxAsFineSlices) {
    std::vector<double> edges;
    for (int k = 0; k <= 100; ++k) edges.push_back(k);
    std::vector<double> box(100, 0.0), slices(100, 0.0);
    DepositSmoothedBox(box, edges, 1000, 45, 55, 4);
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        const double m = 45 + 10 * (i + 0.5) / n;
        DepositSmoothedBox(slices, edges, 1000.0 / n, m, m, 4);
    }
    EXPECT_NEAR(std::accumulate(box.begin(), box.end(), 0.0), 1000, 1e-6);
    for (std::size_t c = 0; c < box.size(); ++c) EXPECT_NEAR(box[c], slices[c], 2e-4) << c;
}

}  // namespace
}  // namespace alpharange::ion_beam
