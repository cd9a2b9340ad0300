// An ion through layers against a numerical integration of the table's 1/S: the energy out of a
// layer is the one from which the integral of 1/S up to the energy in is the layer's thickness.
#include "calc/stack.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/columns.h"
#include "calc/layer_range.h"
#include "data/lookup.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

using testing::Built;

double Lookup(const Table& t, double e) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, e);
    return LookupStoppingPower(t.rows(), std::string(buffer, r.ptr)).TotalPower;
}

// The integral of 1/S from a to b, S from the window's lookup, Simpson's rule over ln E.
double Integral(const Table& t, double a, double b) {
    const int n = 2000;
    const double la = std::log(a), h = (std::log(b) - la) / n;
    double sum = 0;
    for (int k = 0; k <= n; ++k) {
        const double e = std::min(b, std::max(a, std::exp(la + k * h)));
        sum += e / Lookup(t, e) * (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
    }
    return sum * h / 3;
}

// The residual range of the ion at e: Range(1) plus the integral from Energy(1).
double Residual(const Table& t, double e) { return t.MinRange() + Integral(t, t.MinEnergy(), e); }

Layer LayerOf(const char* table, const char* thickness) {
    const Table& t = Built(table);
    return *MakeLayer(t, *ParseQuantity(thickness, QuantityKind::Thickness));
}

TEST(Stack, EachLayerTakesItsThicknessOffTheIntegralOfInverseStopping) {
    const std::vector<std::vector<Layer>> stacks = {
        {LayerOf("qec/Mylar (PET).qec", "12um"), LayerOf("qec/Air, dry.qec", "3cm")},
        {LayerOf("qe/79-Au.qe", "1um"), LayerOf("qec/Water, liquid.qec", "5um"),
         LayerOf("qe/79-Au.qe", "2 mg/cm2"), LayerOf("qec/Water, liquid.qec", "0um"),
         LayerOf("qe/13-Al.qe", "10um"), LayerOf("qe/01-H.qe", "1 mg/cm2"),
         LayerOf("qec/Polyethylene.qec", "100um"), LayerOf("qe/82-Pb.qe", "5um"),
         LayerOf("qec/Air, dry.qec", "1cm"), LayerOf("qec/Water, liquid.qec", "1mm")},
    };
    for (double entry : {5.3, 20.0, 0.5}) {
        for (const auto& stack : stacks) {
            const Result<std::vector<LayerResult>> r = PassStack(entry, stack);
            ASSERT_TRUE(r) << r.error();
            double energy = entry;
            bool stopped = false;
            for (std::size_t k = 0; k < stack.size(); ++k) {
                const LayerResult& l = (*r)[k];
                const Table& t = *stack[k].table;
                if (stopped) {
                    EXPECT_FALSE(l.reached);
                    EXPECT_EQ(l.energyIn, 0);
                    continue;
                }
                EXPECT_EQ(l.energyIn, energy);
                EXPECT_NEAR(l.deposited, l.energyIn - l.energyOut, 1e-15);
                const double range = Residual(t, energy);
                const double tolerance = 1e-3 * range;  // the table's own step mismatch
                if (range - stack[k].massThickness > t.MinRange() + tolerance) {
                    ASSERT_FALSE(l.stopped) << entry << " MeV, layer " << k + 1;
                    // what was left of the range is what the layer leaves
                    EXPECT_NEAR(Integral(t, l.energyOut, energy), stack[k].massThickness, tolerance)
                        << entry << " MeV, layer " << k + 1;
                } else if (range - stack[k].massThickness < t.MinRange() - tolerance) {
                    ASSERT_TRUE(l.stopped) << entry << " MeV, layer " << k + 1;
                    EXPECT_EQ(l.energyOut, 0);
                    EXPECT_NEAR(l.stopDepth, range, tolerance);
                    EXPECT_LE(l.stopDepth, stack[k].massThickness + t.MinRange());
                }
                stopped = l.stopped;
                energy = l.energyOut;
            }
        }
    }
}

// The band the test above leaves out: a layer that leaves a residual range just below Range(1)
// stops the ion (all of its energy deposited, stopping at its whole range), one that leaves just
// above it lets the ion through with an energy near Energy(1).
TEST(Stack, ALayerLeavingLessThanTheFirstRowsRangeStopsTheIon) {
    for (const char* name : {"qe/79-Au.qe", "qec/Water, liquid.qec", "qec/Air, dry.qec"}) {
        const Table& t = Built(name);
        for (double entry : {0.01, 5.3, 200.0}) {
            const double range = LayerRangeAt(t, entry);
            for (double left : {0.5, 0.999, 1.001, 1.5}) {
                const Layer layer{&t, range - left * t.MinRange()};
                const Result<std::vector<LayerResult>> r = PassStack(entry, std::span(&layer, 1));
                ASSERT_TRUE(r) << r.error();
                const LayerResult& l = r->front();
                const std::string what = std::string(name) + " at " + std::to_string(entry) +
                                         " MeV, leaving " + std::to_string(left) + " Range(1)";
                if (left < 1) {
                    EXPECT_TRUE(l.stopped) << what;
                    EXPECT_EQ(l.energyOut, 0) << what;
                    EXPECT_EQ(l.deposited, entry) << what;
                    EXPECT_DOUBLE_EQ(l.stopDepth, range) << what;
                } else {
                    EXPECT_FALSE(l.stopped) << what;
                    EXPECT_GE(l.energyOut, t.MinEnergy() * (1 - 1e-9)) << what;
                    EXPECT_NEAR(LayerRangeAt(t, l.energyOut), left * t.MinRange(), 1e-12 * range)
                        << what;
                    EXPECT_NEAR(l.deposited, entry - l.energyOut, 1e-12 * entry) << what;
                }
            }
        }
    }
}

TEST(Stack, ManyThinLayersAddUpToOneThickLayer) {
    const Table& water = Built("qec/Water, liquid.qec");
    const std::vector<Layer> thin(100000, Layer{&water, 1e-7});  // 1 nm each: 100 um in all
    const Result<std::vector<LayerResult>> many = PassStack(20.0, thin);
    ASSERT_TRUE(many);
    ASSERT_EQ(many->size(), 100000u);
    const Layer thick{&water, 1e-2};
    const LayerResult one = (*PassStack(20.0, std::span(&thick, 1)))[0];
    EXPECT_NEAR(many->back().energyOut, one.energyOut, 1e-9 * one.energyOut);
    double deposited = 0;
    for (const LayerResult& l : *many) deposited += l.deposited;
    EXPECT_NEAR(deposited + many->back().energyOut, 20.0, 1e-9);
}

// A layer never gives the ion energy: out of a layer of 0 or of the thinnest positive mass
// thicknesses, at every row's energy and between rows, the energy out is at most the energy in
// and the deposit at least 0; a layer of 0 leaves the energy exactly as it was.
TEST(Stack, AZeroOrTinyLayerNeverGivesTheIonEnergy) {
    const double thicknesses[] = {0.0,    std::numeric_limits<double>::denorm_min(),
                                  1e-310, std::numeric_limits<double>::min(),
                                  1e-300, 1e-100,
                                  1e-30,  1e-15,
                                  1e-12,  1e-9,
                                  1e-6};
    for (const char* name : testing::SampleTables) {
        SCOPED_TRACE(name);
        const Table& t = Built(name);
        std::vector<double> energies;
        for (int i = 1; i <= TableRows; ++i) {
            energies.push_back(t.rows().Energy[i]);
            if (i < TableRows)
                energies.push_back(std::sqrt(t.rows().Energy[i] * t.rows().Energy[i + 1]));
            energies.push_back(std::nextafter(t.rows().Energy[i], 0.0));
        }
        for (const double thickness : thicknesses) {
            const Layer layer{&t, thickness};
            for (const double e : energies) {
                if (e < t.MinEnergy()) continue;
                const LayerResult r = PassLayer(layer, e);
                ASSERT_LE(r.energyOut, e) << "thickness " << thickness << " g/cm2, " << e << " MeV";
                ASSERT_GE(r.deposited, 0.0) << "thickness " << thickness << " g/cm2, " << e;
                ASSERT_EQ(r.deposited, e - r.energyOut);
                if (thickness == 0) {
                    ASSERT_FALSE(r.stopped) << e;
                    ASSERT_EQ(r.energyOut, e) << "a layer of 0 at " << e << " MeV";
                }
            }
        }
    }
}

TEST(Stack, RefusesAnEntryOutsideAndALengthWithoutDensity) {
    const Table& water = Built("qec/Water, liquid.qec");
    const Layer l{&water, 1e-3};
    EXPECT_FALSE(PassStack(2000.0, std::span(&l, 1)));
    EXPECT_FALSE(PassStack(0.0001, std::span(&l, 1)));
    TableValue v = water.value();
    v.header[4] = "no density here";
    const Table bare = *Table::FromValue(v, "bare.qec");
    EXPECT_FALSE(bare.density());
    const Result<Layer> refused = MakeLayer(bare, *ParseQuantity("1um", QuantityKind::Thickness));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("WATER, LIQUID (bare.qec) states no density"), std::string::npos)
        << refused.error();
    EXPECT_TRUE(MakeLayer(bare, *ParseQuantity("1mg/cm2", QuantityKind::Thickness)));
}

}  // namespace
}  // namespace alpharange::calc
