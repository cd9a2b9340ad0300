// Energy-loss and range straggling against oracles that do not use the library's integrals:
// Bohr's formula worked by hand, the Lindhard-Scharff factor's published form, a direct
// propagation of the variance in many thin slices and an independent quadrature of the range
// variance. The tables are the ones the build computes.
#include "calc/straggling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/stack.h"
#include "calc/stack_straggling.h"
#include "calc/straggling.h"
#include "calc/straggling_rate.h"
#include "data/interpolation.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

using testing::Built;

Straggling BuildFromHeader(const Table& table) {
    const auto composition = MaterialComposition(table, std::nullopt);
    EXPECT_TRUE(composition) << composition.error();
    Result<Straggling> s = Straggling::Build(table, composition.value());
    EXPECT_TRUE(s) << s.error();
    return std::move(s).value();
}

// The table's total stopping power, interpolated as the energy lookup does.
double TotalStopping(const Table& t, double e) {
    const auto& rows = t.rows();
    return InterpolateLogLog(rows.Energy, rows.StoppingPower[Power::Total],
                             BracketRow(rows.Energy, e), e);
}

// Water at high energy, where the correction is 1: Bohr's variance worked by hand.
// 4 pi z^2 e^4 N_A Z/A with z = 2, e^2 = 1.439964548e-13 MeV cm, N_A = 6.02214076e23 /mol and
// Z/A = 10 / 18.015 mol/g for H2O gives 0.3484096 MeV^2 cm^2/g; times 1 mg/cm2 and the
// relativistic factor gamma^2 (1 - beta^2/2) with gamma = 1 + E / 3727.379 MeV:
// 100 MeV: 1.027188 -> 3.578823e-4 MeV^2; 200 MeV: 1.055097 -> 3.676057e-4; 500 MeV: 1.143140
// -> 3.982808e-4.
TEST(EnergyStraggling, ThinLayerAtHighEnergyIsBohrsVariance) {
    const Table& water = Built("qec/Water, liquid.qec");
    const Straggling s = BuildFromHeader(water);
    const double thickness = 1e-3;  // g/cm2
    struct Case {
        double energy, variance;
    };
    for (const Case c :
         {Case{100.0, 3.578823e-4}, Case{200.0, 3.676057e-4}, Case{500.0, 3.982808e-4}}) {
        const double eOut = c.energy - TotalStopping(water, c.energy) * thickness;
        EXPECT_NEAR(s.ExitVarianceMeV2(c.energy, 0.0, eOut) / c.variance, 1.0, 0.01) << c.energy;
    }
    EXPECT_NEAR(s.Rate().BohrMeV2Cm2PerG(), 0.3484096, 0.3484096 * 1e-3);
}

// The Lindhard-Scharff factor L(chi)/2, L = 1.36 chi^0.5 - 0.016 chi^1.5, and 1 from chi = 3:
// values worked from the two published constants.
TEST(EnergyStraggling, LindhardScharffFactorFollowsItsPublishedForm) {
    struct Case {
        double chi, factor;
    };
    for (const Case c : {
             Case{0.0, 0.0},
             Case{0.01, 0.0679992},  // 0.5 (0.136 - 0.000016)
             Case{0.25, 0.3390},     // 0.5 (0.68 - 0.002)
             Case{1.0, 0.6720},      // 0.5 (1.36 - 0.016)
             Case{2.0, 0.9390},      // 0.5 (1.923333 - 0.045255)
             Case{2.9, 1.1185},      // 0.5 (2.316026 - 0.079017): the overshoot below the step
             Case{3.0, 1.0},         // the step back to Bohr
             Case{50.0, 1.0},
         }) {
        EXPECT_NEAR(LindhardScharffFactor(c.chi), c.factor, 1e-4) << c.chi;
    }
    // Below 1 up to chi = 2.28, where L(chi) = 2; growing as chi^(1/2) at low velocity.
    EXPECT_LT(LindhardScharffFactor(2.27), 1.0);
    EXPECT_GT(LindhardScharffFactor(2.29), 1.0);
    EXPECT_NEAR(LindhardScharffFactor(1e-4) / LindhardScharffFactor(4e-4), 0.5, 1e-4);
}

// Per element of a compound: in water at 1.2 MeV (chi_H = 12, chi_O = 1.5) hydrogen keeps
// Bohr's share and oxygen's is reduced; the reduced velocity of helium-4 at 1.2 MeV is
// (v/v0)^2 = 2 (1.2 / 3727.379) / alpha^2 = 12.091, relativistically 12.091 (1 - 1.5 t) to
// first order in t = E / Mc^2.
TEST(EnergyStraggling, CompoundRateCorrectsEachElement) {
    const double v2 = VelocitySquaredInBohrUnits(1.2);
    EXPECT_NEAR(v2, 2.0 * 1.2 / 3727.379 * 137.035999 * 137.035999 * (1 - 1.5 * 1.2 / 3727.379),
                1e-4);
    EXPECT_NEAR(EnergyAtVelocitySquared(v2), 1.2, 1e-12);

    const StragglingRate water({{1, 0.111894}, {8, 0.888106}});
    const StragglingRate hydrogen({{1, 1.0}});
    const StragglingRate oxygen({{8, 1.0}});
    const double expected = 0.111894 * hydrogen.BohrMeV2Cm2PerG() * 1.0 +
                            0.888106 * oxygen.BohrMeV2Cm2PerG() * LindhardScharffFactor(v2 / 8.0);
    const double t = 1.2 / 3727.379;
    const double gammaFactor = (1 + t) * (1 + t) * (1 - 0.5 * t * (2 + t) / ((1 + t) * (1 + t)));
    EXPECT_NEAR(water.MeV2Cm2PerG(1.2) / (expected * gammaFactor), 1.0, 1e-9);
    EXPECT_LT(water.MeV2Cm2PerG(1.2), 0.9 * water.BohrMeV2Cm2PerG());
    // Hydrogen's step (chi = 3) is at 0.3 MeV, oxygen's at 2.4 MeV.
    ASSERT_EQ(water.CorrectionSteps().size(), 2u);
    EXPECT_NEAR(water.CorrectionSteps()[0], 4.0026 * 3.0 * 0.0249, 0.003);
    EXPECT_NEAR(water.CorrectionSteps()[1], 4.0026 * 24.0 * 0.0249, 0.02);
}

// The variance carried through a thick layer against a direct propagation in thin slices:
// dE/dx = -S(E), dOmega^2/dx = rate(E) - 2 S'(E) Omega^2, by fourth-order Runge-Kutta.
struct SliceResult {
    double energy, variance;
};
SliceResult PropagateInSlices(const Table& t, const Straggling& s, double energy, double variance,
                              double thickness, int slices) {
    const auto derivative = [&](double e, double v, double& de, double& dv) {
        const double h = e * 1e-6;
        const double slope = (TotalStopping(t, e + h) - TotalStopping(t, e - h)) / (2.0 * h);
        de = -TotalStopping(t, e);
        dv = s.RateMeV2Cm2PerG(e) - 2.0 * slope * v;
    };
    const double dx = thickness / slices;
    for (int i = 0; i < slices; ++i) {
        double e1, v1, e2, v2, e3, v3, e4, v4;
        derivative(energy, variance, e1, v1);
        derivative(energy + 0.5 * dx * e1, variance + 0.5 * dx * v1, e2, v2);
        derivative(energy + 0.5 * dx * e2, variance + 0.5 * dx * v2, e3, v3);
        derivative(energy + dx * e3, variance + dx * v3, e4, v4);
        energy += dx / 6.0 * (e1 + 2.0 * e2 + 2.0 * e3 + e4);
        variance += dx / 6.0 * (v1 + 2.0 * v2 + 2.0 * v3 + v4);
    }
    return {energy, variance};
}

TEST(EnergyStraggling, ThickLayerAgreesWithThinSlices) {
    struct Case {
        const char* table;
        double energy;     // MeV
        double sigmaIn;    // MeV
        double thickness;  // g/cm2
    };
    for (const Case c : {
             // 5.3 MeV through 20 um of water: down to about 2 MeV, across oxygen's step
             Case{"qec/Water, liquid.qec", 5.3, 0.0, 2.0e-3},
             Case{"qec/Water, liquid.qec", 5.3, 0.02, 3.5e-3},      // to about 0.6 MeV
             Case{"qec/Air, dry.qec", 5.3, 0.0, 3.0 * 1.20479e-3},  // 3 cm of air
             Case{"qe/79-Au.qe", 5.3, 0.0, 10.0e-3},                // 5 um of gold
             Case{"qec/Water, liquid.qec", 100.0, 0.1, 0.5},  // 5 mm of water: to about 40 MeV
         }) {
        const Table& t = Built(c.table);
        const Straggling s = BuildFromHeader(t);
        const SliceResult direct =
            PropagateInSlices(t, s, c.energy, c.sigmaIn * c.sigmaIn, c.thickness, 20000);
        const double variance = s.ExitVarianceMeV2(c.energy, c.sigmaIn * c.sigmaIn, direct.energy);
        EXPECT_NEAR(variance / direct.variance, 1.0, 2e-3)
            << c.table << " " << c.energy << " MeV, " << c.thickness << " g/cm2: exit "
            << direct.energy << " MeV, sigma " << std::sqrt(direct.variance) << " MeV";
    }
}

// Any layer, from a millionth of the energy to half of it: the variance without entry spread
// is S(E_out)^2 times the integral of rate / S^3, here by Simpson's rule in ln E (2000 steps,
// good to about 5e-5 where a correction step lies inside).
TEST(EnergyStraggling, AnyLayerMatchesTheIntegralBetweenItsEnergies) {
    std::mt19937_64 random(1722);
    for (const char* name : {"qec/Water, liquid.qec", "qe/79-Au.qe"}) {
        const Table& t = Built(name);
        const Straggling s = BuildFromHeader(t);
        std::uniform_real_distribution<double> logE(std::log(2.0 * t.MinEnergy()),
                                                    std::log(t.MaxEnergy()));
        std::uniform_real_distribution<double> logLoss(std::log(1e-6), std::log(0.5));
        for (int k = 0; k < 2000; ++k) {
            const double eIn = std::exp(logE(random));
            const double eOut = eIn * (1.0 - std::exp(logLoss(random)));
            const int steps = 2000;
            const double h = std::log(eIn / eOut) / steps;
            double sum = 0.0;
            for (int j = 0; j <= steps; ++j) {
                const double e = j == steps ? eIn : eOut * std::exp(j * h);
                const double f = e * s.RateMeV2Cm2PerG(e) / std::pow(TotalStopping(t, e), 3);
                sum += f * (j == 0 || j == steps ? 1.0 : (j % 2 == 1 ? 4.0 : 2.0));
            }
            const double sOut = TotalStopping(t, eOut);
            const double expected = sOut * sOut * sum * h / 3.0;
            const double error = std::abs(s.ExitVarianceMeV2(eIn, 0.0, eOut) / expected - 1.0);
            ASSERT_LT(error, 1e-4) << name << " " << eIn << " -> " << eOut << " MeV";
        }
    }
}

// Range straggling of a 5.3 MeV alpha in water: the integral of rate / S^3 from the table's
// lowest energy, by Simpson's rule in ln E on 200 000 steps with the rate worked here from
// Bohr's constant, the Lindhard-Scharff factor and the relativistic factor.
TEST(RangeStraggling, AlphaInWaterAgreesWithAnIndependentIntegral) {
    const Table& water = Built("qec/Water, liquid.qec");
    const Straggling s = BuildFromHeader(water);
    const double bohrPerElectron = 0.3484096 / (10.0 / 18.015);  // MeV^2 cm^2/g per mol/g
    const double alphaInverse = 137.035999;
    const auto rate = [&](double e) {
        const double t = e / 3727.379;
        const double beta2 = t * (2 + t) / ((1 + t) * (1 + t));
        const double v2 = beta2 * alphaInverse * alphaInverse;
        const auto factor = [](double chi) {
            return chi >= 3.0 ? 1.0 : 0.5 * (1.36 * std::sqrt(chi) - 0.016 * std::pow(chi, 1.5));
        };
        const double electrons =
            0.111894 * 1.0 / 1.008 * factor(v2 / 1.0) + 0.888106 * 8.0 / 15.999 * factor(v2 / 8.0);
        return bohrPerElectron * electrons * (1 - 0.5 * beta2) / (1 - beta2);
    };
    const double e0 = 5.3, e1 = water.MinEnergy();
    const int steps = 200000;
    const double h = std::log(e0 / e1) / steps;
    double sum = 0.0;
    for (int k = 0; k <= steps; ++k) {
        const double e = e1 * std::exp(k * h);
        const double f = e * rate(e) / std::pow(TotalStopping(water, e), 3);
        sum += f * (k == 0 || k == steps ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0));
    }
    const double variance = sum * h / 3.0;
    const double library = s.RangeVarianceG2PerCm4(e0);
    const double belowTable = s.RangeVarianceG2PerCm4(e1);
    EXPECT_NEAR((library - belowTable) / variance, 1.0, 1e-5);

    const double range = RangeAt(water, e0);
    const double relative = std::sqrt(library) / range;
    EXPECT_GT(relative, 0.005);
    EXPECT_LT(relative, 0.03);
    // What lies below the table's first energy is a negligible part.
    EXPECT_GT(belowTable, 0.0);
    EXPECT_LT(belowTable, 1e-3 * library);
}

// A table whose stopping power rises as fast as E^0.5 below its first row: the range variance
// starts at Energy(1), and is not stated below it; energy straggling is unchanged.
TEST(RangeStraggling, SteepStoppingBelowTheTableLeavesThePartBelowOut) {
    const Table& water = Built("qec/Water, liquid.qec");
    TableValue value = water.value();
    auto& total = value.rows.StoppingPower[Power::Total];
    total[1] = total[2] / std::sqrt(value.rows.Energy[2] / value.rows.Energy[1]);
    const Result<Table> t = Table::FromValue(value, "steep.qec");
    ASSERT_TRUE(t) << t.error();
    const Straggling steep = BuildFromHeader(*t), normal = BuildFromHeader(water);
    EXPECT_FALSE(steep.LowEnergyTailStated());
    EXPECT_TRUE(normal.LowEnergyTailStated());
    EXPECT_EQ(steep.RangeVarianceG2PerCm4(t->MinEnergy()), 0.0);
    EXPECT_TRUE(std::isnan(steep.RangeVarianceG2PerCm4(0.5 * t->MinEnergy())));
    const double e2 = value.rows.Energy[2];
    EXPECT_NEAR(steep.RangeVarianceG2PerCm4(5.3) - steep.RangeVarianceG2PerCm4(e2),
                normal.RangeVarianceG2PerCm4(5.3) - normal.RangeVarianceG2PerCm4(e2),
                1e-12 * normal.RangeVarianceG2PerCm4(5.3));
    EXPECT_NEAR(steep.ExitVarianceMeV2(5.3, 0.0, 5.0) / normal.ExitVarianceMeV2(5.3, 0.0, 5.0), 1.0,
                1e-9);
}

// Through a stack: a layer cut in two gives the spread of the whole layer, the spread entering
// a layer is carried through it, and an ion that stops spreads its stopping depth by the range
// straggling at its entry energy.
TEST(StackStraggling, SpreadIsCarriedFromLayerToLayer) {
    const Table& water = Built("qec/Water, liquid.qec");
    const Table& air = Built("qec/Air, dry.qec");
    const Straggling sw = BuildFromHeader(water), sa = BuildFromHeader(air);
    const auto spread = [](double energy, const std::vector<Layer>& layers,
                           const std::vector<const Straggling*>& s, double sigmaIn) {
        const auto results = PassStack(energy, layers);
        EXPECT_TRUE(results) << results.error();
        return std::pair{results.value(), StackSpread(results.value(), s, sigmaIn)};
    };
    const auto [whole, wholeSpread] = spread(5.3, {{&water, 2.0e-3}}, {&sw}, 0.0);
    const auto [halves, halvesSpread] =
        spread(5.3, {{&water, 1.0e-3}, {&water, 1.0e-3}}, {&sw, &sw}, 0.0);
    EXPECT_NEAR(halvesSpread[1].energyOutSigma / wholeSpread[0].energyOutSigma, 1.0, 1e-3);
    EXPECT_LT(halvesSpread[0].energyOutSigma, halvesSpread[1].energyOutSigma);

    // 3 cm of air, then 40 um of water, where the ion stops.
    const auto [r, sp] = spread(5.3, {{&air, 3.0 * 1.20479e-3}, {&water, 40e-4}}, {&sa, &sw}, 0.01);
    ASSERT_FALSE(r[0].stopped);
    ASSERT_TRUE(r[1].stopped);
    EXPECT_NEAR(sp[0].energyOutSigma, std::sqrt(sa.ExitVarianceMeV2(5.3, 1e-4, r[0].energyOut)),
                1e-12);
    EXPECT_EQ(sp[1].energyOutSigma, 0.0);
    const double s1 = sw.StoppingMeVCm2PerG(r[1].energyIn);
    EXPECT_NEAR(sp[1].stopDepthSigma,
                std::sqrt(sw.RangeVarianceG2PerCm4(r[1].energyIn) +
                          sp[0].energyOutSigma * sp[0].energyOutSigma / (s1 * s1)),
                1e-15);
    EXPECT_GT(sp[1].stopDepthSigma, std::sqrt(sw.RangeVarianceG2PerCm4(r[1].energyIn)));
}

TEST(Composition, FromHeaderLineThree) {
    struct Case {
        const char* line;
        bool stated;
        std::vector<physics::Constituent> composition;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"Composition by weight: H 0.111894 O 0.888106", true, {{1, 0.111894}, {8, 0.888106}}, ""},
        {"Composition by weight: Au 1.000000", true, {{79, 1.0}}, ""},
        {"Composition by weight:\tH 0.5  C 0.5 ", true, {{1, 0.5}, {6, 0.5}}, ""},
        {"Composition by weight: H 0.1119 O 0.8886",
         true,
         {{1, 0.1119 / 1.0005}, {8, 0.8886 / 1.0005}},
         ""},
        {"", false, {}, ""},
        {"Density 1.0 g/cm3", false, {}, ""},
        {"Composition by weight:", true, {}, "line 3: the composition names no element"},
        {"Composition by weight: Xx 1.0", true, {}, "line 3: unknown element \"Xx\""},
        {"Composition by weight: H", true, {}, "line 3: no fraction after \"H\""},
        {"Composition by weight: H one", true, {}, "line 3: the fraction of H is not a number"},
        {"Composition by weight: H 0.5 O 0.4", true, {}, "line 3: the fractions add up to"},
        {"Composition by weight: H 0.5 H 0.5", true, {}, "line 3: H is given twice"},
        {"Composition by weight: H nan", true, {}, "line 3: the fraction of H is not a number"},
    };
    for (const Case& c : cases) {
        TableValue t;
        t.header[3] = c.line;
        const auto r = CompositionFromHeader(t);
        ASSERT_EQ(r.has_value(), c.stated) << c.line;
        if (!r) continue;
        EXPECT_TRUE(r->error().starts_with(c.error)) << c.line << " -> " << r->error();
        ASSERT_EQ(*r ? (*r)->size() : 0, c.composition.size()) << c.line;
        for (std::size_t i = 0; i < c.composition.size(); ++i) {
            EXPECT_EQ((*r)->at(i).z, c.composition[i].z);
            EXPECT_NEAR((*r)->at(i).weight, c.composition[i].weight, 1e-12);
        }
    }
}

TEST(Composition, FromTheUsersText) {
    const auto formula = CompositionFromText("H2O");
    ASSERT_EQ(formula.error(), "");
    ASSERT_EQ(formula.value().size(), 2u);
    const auto fractions = CompositionFromText("H:0.111894,O:0.888106");
    ASSERT_EQ(fractions.error(), "");
    EXPECT_NEAR(fractions.value()[0].weight, 0.111894, 1e-9);
    EXPECT_NE(CompositionFromText("H2Qq").error(), "");
    EXPECT_NE(CompositionFromText("H:2").error(), "");
    EXPECT_EQ(CompositionFromText("()").error(), "formula \"()\": no element");
}

TEST(Composition, OfATableFromTheUserOrItsHeader) {
    const Table& water = Built("qec/Water, liquid.qec");
    const auto stated = MaterialComposition(water, std::nullopt);
    ASSERT_TRUE(stated) << stated.error();
    EXPECT_EQ(stated->size(), 2u);
    const auto given = MaterialComposition(water, "C2H4");
    ASSERT_TRUE(given) << given.error();
    EXPECT_EQ(given->size(), 2u);
    EXPECT_NE(MaterialComposition(water, "Zz2").error().find("composition Zz2"), std::string::npos);

    TableValue bare = water.value();
    bare.header[3] = "";
    const Result<Table> t = Table::FromValue(bare, "bare.qec");
    ASSERT_TRUE(t);
    EXPECT_EQ(MaterialComposition(*t, std::nullopt).error(),
              "WATER, LIQUID (bare.qec) states no composition on line 3");
    bare.header[3] = "Composition by weight: H 0.5";
    const Result<Table> half = Table::FromValue(bare, "half.qec");
    ASSERT_TRUE(half);
    EXPECT_EQ(MaterialComposition(*half, std::nullopt).error(),
              "half.qec: line 3: the fractions add up to 0.5, not 1");

    EXPECT_FALSE(Straggling::Build(water, {}));
    EXPECT_FALSE(Straggling::Build(water, {{1, 0.5}}));
    EXPECT_FALSE(Straggling::Build(water, {{0, 1.0}}));
    EXPECT_FALSE(Straggling::Build(water, {{1, std::nan("")}}));
}

}  // namespace
}  // namespace alpharange::calc
