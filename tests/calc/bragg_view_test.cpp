// The Bragg curve as a person reads it, on hand-made samples: when the axes turn to mass
// thickness, which peak is the ion's, and the mass depths of a foil before a gas.
#include "calc/bragg_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace alpharange::calc {
namespace {

TEST(BraggView, MassAxesForDensitiesMoreThanThreeTimesApart) {
    const struct {
        std::vector<double> densities;
        bool mass;
    } cases[] = {
        {{1.4, 0.0012}, true}, {{1, 3}, false}, {{1, 3.01}, true}, {{2.7}, false}, {{1, 0}, false},
    };
    for (const auto& c : cases) {
        std::vector<BraggLayerSpan> layers;
        for (const double d : c.densities) layers.push_back({"x", 0, 1, d});
        EXPECT_EQ(WantsMassAxes(layers), c.mass) << c.densities.size() << " " << c.densities[0];
    }
}

TEST(BraggView, ThePeakIsWhereTheIonStopsAndDepthsBecomeMassThickness) {
    // 10 µm of a foil (1.4 g/cm3), then a gas (0.0012 g/cm3) the ion stops in at 1010 µm
    const std::vector<BraggLayerSpan> layers{{"foil", 0, 10, 1.4}, {"gas", 10, 2000, 0.0012}};
    const std::vector<double> depth{0, 5, 10, 10, 500, 1010};
    const std::vector<double> stopping{100, 120, 140, 0.12, 0.2, 0.05};
    const BraggSamples s{
        .depthUm = depth, .stoppingKeVPerUm = stopping, .layers = layers, .stopUm = 1010.0};
    // in keV/µm the foil is higher; the ion's own peak is the gas's 0.2
    EXPECT_EQ(BraggPeakIndex(s), 4);
    const BraggView v = BraggViewOf(s);
    ASSERT_TRUE(v.mass);
    EXPECT_EQ(v.peak, 4);
    // mg/cm2: 0.1 x rho x µm, layer by layer (worked by hand)
    const std::vector<double> mass{0, 0.7, 1.4, 1.4, 1.4 + 0.1 * 0.0012 * 490, 1.4 + 0.12 * 1.0};
    ASSERT_EQ(v.depth.size(), mass.size());
    for (std::size_t k = 0; k < mass.size(); ++k) EXPECT_NEAR(v.depth[k], mass[k], 1e-12) << k;
    // MeV cm2/g: 10 x keV/µm / rho, the boundary's second sample the gas's
    EXPECT_NEAR(v.stopping[2], 1000, 1e-9);
    EXPECT_NEAR(v.stopping[3], 1000, 1e-9);
    EXPECT_NEAR(v.stopping[4], 10 * 0.2 / 0.0012, 1e-9);
    ASSERT_TRUE(v.stop);
    EXPECT_NEAR(*v.stop, 1.52, 1e-12);
    // the beam's samples at the boundary are read as the single ion's: no dip to the gas's
    // keV/µm over the foil's density
    const BraggSamples beam{.depthUm = depth,
                            .stoppingKeVPerUm = stopping,
                            .layers = layers,
                            .stopUm = 1010.0,
                            .beamDepthUm = depth,
                            .beamKeVPerUm = stopping,
                            .beamSigmaUm = 10};
    const BraggView withBeam = BraggViewOf(beam);
    EXPECT_EQ(withBeam.beamStopping, withBeam.stopping);
    EXPECT_NEAR(withBeam.beamSigma, 0.1 * 0.0012 * 10, 1e-15);
    // an ion that gets out: the highest sample anywhere
    const BraggSamples out{.depthUm = depth, .stoppingKeVPerUm = stopping, .layers = layers};
    EXPECT_EQ(BraggPeakIndex(out), 2);
}

TEST(BraggView, ADepthUnitThatKeepsTheNumbersShort) {
    const struct {
        double deepest;
        bool mass;
        const char* name;
    } cases[] = {
        {4000, false, "\u00b5m"},        {5000, false, "mm"},        {1e5, false, "cm"},
        {0.5, true, "\u00b5g/cm\u00b2"}, {4.6, true, "mg/cm\u00b2"}, {2000, true, "g/cm\u00b2"},
    };
    for (const auto& c : cases) EXPECT_STREQ(BraggDepthUnit(c.deepest, c.mass).name, c.name);
}

}  // namespace
}  // namespace alpharange::calc
