// The Bragg curve's samples against a second method: the largest S·rho found by a fine scan of
// the energies the ion passes through in each layer, and the published peak of water and silicon.
#include "calc/bragg_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/columns.h"
#include "calc/quantity.h"
#include "data/density_line.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

using testing::Built;

const char* const Water = "qec/Water, liquid.qec";
const char* const Silicon = "qe/14-Si.qe";

Layer LayerOf(const char* table, const std::string& thickness) {
    return *MakeLayer(Built(table), *ParseQuantity(thickness, QuantityKind::Thickness));
}

// A layer of table thick enough to stop an ion of energy MeV.
Layer Stopping(const char* table, double energy) {
    const Table& t = Built(table);
    return Layer{&t, RangeAt(t, energy) * 1.02};
}

// The largest S·rho in keV/µm over the energies the ion passes through in each layer it
// reaches, by 20000 energies in geometric progression per layer.
double ScannedPeak(std::span<const Layer> layers, std::span<const LayerResult> passed) {
    double best = 0;
    for (std::size_t i = 0; i < layers.size() && passed[i].reached; ++i) {
        const Table& t = *layers[i].table;
        const double hi = passed[i].energyIn;
        const double lo = passed[i].stopped ? t.MinEnergy() : passed[i].energyOut;
        constexpr int n = 20000;
        for (int k = 0; k <= n; ++k) {
            const double e = std::clamp(lo * std::pow(hi / lo, double(k) / n), lo, hi);
            best = std::max(best, StoppingPowerAt(t, 3, e) * *t.density() / 10);
        }
    }
    return best;
}

struct Case {
    std::string name;
    std::vector<Layer> layers;
    double energy;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (double e : {5.3, 50.0, 200.0, 500.0}) {
        const std::string mev = std::to_string(static_cast<int>(e * 10));
        cases.push_back({"water " + mev, {Stopping(Water, e)}, e});
        cases.push_back({"silicon " + mev, {Stopping(Silicon, e)}, e});
        cases.push_back({"mylar, air, silicon " + mev,
                         {LayerOf("qec/Mylar (PET).qec", "12um"),
                          LayerOf("qec/Air, dry.qec", "2cm"), Stopping(Silicon, e)},
                         e});
    }
    return cases;
}

// What every curve must be: finite, ascending in depth, and ending where the stack stops.
void ExpectWellFormed(const BraggCurve& c, std::span<const LayerResult> passed) {
    ASSERT_EQ(c.depthUm.size(), c.stoppingKeVPerUm.size());
    ASSERT_FALSE(c.depthUm.empty());
    EXPECT_EQ(c.depthUm.front(), 0.0);
    for (std::size_t i = 0; i < c.depthUm.size(); ++i) {
        EXPECT_TRUE(std::isfinite(c.stoppingKeVPerUm[i]) && c.stoppingKeVPerUm[i] > 0);
        if (i > 0) {
            EXPECT_GE(c.depthUm[i], c.depthUm[i - 1]) << i;
        }
    }
    const auto stop =
        std::find_if(passed.begin(), passed.end(), [](const LayerResult& r) { return r.stopped; });
    EXPECT_EQ(c.stopUm.has_value(), stop != passed.end());
}

TEST(BraggCurve, ThePeakIsTheLargestStoppingThePassedEnergiesReach) {
    for (const Case& k : Cases()) {
        SCOPED_TRACE(k.name);
        const Result<std::vector<LayerResult>> passed = PassStack(k.energy, k.layers);
        ASSERT_TRUE(passed) << passed.error();
        const Result<BraggCurve> c = BraggCurveThrough(k.layers, *passed);
        ASSERT_TRUE(c) << c.error();
        ExpectWellFormed(*c, *passed);
        EXPECT_TRUE(c->stopUm.has_value());
        const double peak =
            *std::max_element(c->stoppingKeVPerUm.begin(), c->stoppingKeVPerUm.end());
        const double scanned = ScannedPeak(k.layers, *passed);
        EXPECT_NEAR(peak, scanned, 0.005 * scanned);
    }
}

// The published peaks (the tables' largest total stopping power of the helium ion, times the
// density): water 226.7 keV/µm near 0.7 MeV, silicon 331 keV/µm. The peak is the table's largest
// row itself, whatever the entry energy.
TEST(BraggCurve, WaterAndSiliconPeakAtTheirPublishedHeightAtEveryEntryEnergy) {
    for (const auto& [table, published] : {std::pair{Water, 226.7}, std::pair{Silicon, 331.0}})
        for (double e : {5.3, 20.0, 50.0, 200.0, 500.0, 1000.0}) {
            SCOPED_TRACE(std::string(table) + " " + std::to_string(e));
            const std::vector<Layer> layers = {Stopping(table, e)};
            const Result<std::vector<LayerResult>> passed = PassStack(e, layers);
            ASSERT_TRUE(passed);
            const Result<BraggCurve> c = BraggCurveThrough(layers, *passed);
            ASSERT_TRUE(c);
            const double peak =
                *std::max_element(c->stoppingKeVPerUm.begin(), c->stoppingKeVPerUm.end());
            EXPECT_NEAR(peak, published, 0.005 * published);
            // And the very largest row of the table: the peak is sampled, not missed.
            const Table& t = Built(table);
            const auto& s = t.rows().StoppingPower[Power::Total];
            const double largest = *std::max_element(s.begin() + 1, s.end()) * *t.density() / 10;
            EXPECT_NEAR(peak, largest, 1e-9 * largest);
        }
}

// A thin layer behind a thick one, a first layer far thinner than the stack, and the last
// millimetre of a long range: each has points of its own, and both sides of each edge are there.
TEST(BraggCurve, EveryLayerEdgeAndTheLastMillimetreHaveTheirOwnPoints) {
    const std::vector<Layer> layers = {LayerOf("qec/Mylar (PET).qec", "12um"),
                                       LayerOf(Water, "5cm"), LayerOf("qe/79-Au.qe", "1um"),
                                       LayerOf("qec/Air, dry.qec", "2cm"), Stopping(Water, 500)};
    const Result<std::vector<LayerResult>> passed = PassStack(500, layers);
    ASSERT_TRUE(passed);
    ASSERT_TRUE(passed->back().stopped);
    const Result<BraggCurve> c = BraggCurveThrough(layers, *passed);
    ASSERT_TRUE(c) << c.error();
    ExpectWellFormed(*c, *passed);
    ASSERT_EQ(c->layers.size(), layers.size());
    const std::vector<double>& d = c->depthUm;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        const BraggLayerSpan& span = c->layers[i];
        const double end = i + 1 < layers.size() ? span.endUm : *c->stopUm;
        const auto inside = std::count_if(d.begin(), d.end(),
                                          [&](double x) { return x > span.startUm && x < end; });
        EXPECT_GE(inside, 10);
        // The front, twice behind a boundary: the material before and this one.
        EXPECT_EQ(std::count(d.begin(), d.end(), span.startUm), i == 0 ? 1 : 2);
    }
    // The residual range falls from some 38 cm to nothing in the last layer: its last millimetre
    // still has a hundred points, its last 10 µm a few dozen.
    const double stop = *c->stopUm;
    EXPECT_GE(std::count_if(d.begin(), d.end(), [&](double x) { return x > stop - 1000; }), 100);
    EXPECT_GE(std::count_if(d.begin(), d.end(), [&](double x) { return x > stop - 10; }), 30);
    // A logarithmic depth axis, which starts at the first depth above 0, shows the first layer.
    const double firstAbove0 = *std::upper_bound(d.begin(), d.end(), 0.0);
    EXPECT_LE(firstAbove0, c->layers[0].endUm / 5);
}

// The curve and the stack agree: at each boundary the curve's stopping powers are those of the
// energy the stack gives, in the material on each side, and the curve ends at the stack's stop.
TEST(BraggCurve, BoundariesAndStopAreTheStacks) {
    const std::vector<Layer> layers = {LayerOf(Water, "100um"), LayerOf(Silicon, "50um"),
                                       Stopping(Water, 20)};
    const Result<std::vector<LayerResult>> passed = PassStack(20, layers);
    ASSERT_TRUE(passed);
    const Result<BraggCurve> c = BraggCurveThrough(layers, *passed);
    ASSERT_TRUE(c);
    for (std::size_t i = 1; i < layers.size(); ++i) {
        const double at = c->layers[i].startUm;
        const auto k = static_cast<std::size_t>(
            std::lower_bound(c->depthUm.begin(), c->depthUm.end(), at) - c->depthUm.begin());
        ASSERT_LT(k + 1, c->depthUm.size());
        ASSERT_EQ(c->depthUm[k + 1], at);
        const double e = (*passed)[i].energyIn;
        const auto perLength = [&](std::size_t layer) {
            const Table& t = *layers[layer].table;
            return StoppingPowerAt(t, 3, e) * *t.density() / 10;
        };
        EXPECT_NEAR(c->stoppingKeVPerUm[k], perLength(i - 1), 1e-9 * perLength(i - 1));
        EXPECT_NEAR(c->stoppingKeVPerUm[k + 1], perLength(i), 1e-9 * perLength(i));
    }
    const double stopUm = 100 + 50 + (*passed)[2].stopDepth / *layers[2].table->density() * 1e4;
    ASSERT_TRUE(c->stopUm.has_value());
    EXPECT_NEAR(*c->stopUm, stopUm, 1e-9 * stopUm);
    EXPECT_LE(c->depthUm.back(), *c->stopUm);
}

TEST(BraggCurve, ATableWithoutDensityIsNamed) {
    TableValue value = Built(Water).value();
    value.header[DensityLine] = "no density stated";
    const Result<Table> bare = Table::FromValue(value, "bare water");
    ASSERT_TRUE(bare) << bare.error();
    ASSERT_FALSE(bare->density().has_value());
    const std::vector<Layer> layers = {LayerOf(Water, "10um"), Layer{&*bare, 1e-3}};
    const Result<std::vector<LayerResult>> passed = PassStack(5.3, layers);
    ASSERT_TRUE(passed);
    const Result<BraggCurve> c = BraggCurveThrough(layers, *passed);
    ASSERT_FALSE(c);
    EXPECT_NE(c.error().find("layer 2"), std::string::npos) << c.error();
    EXPECT_NE(c.error().find("states no density"), std::string::npos) << c.error();
}

}  // namespace
}  // namespace alpharange::calc
