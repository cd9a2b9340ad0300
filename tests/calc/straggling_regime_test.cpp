// Where the Gaussian spread holds: Vavilov's kappa against its textbook formula, the cases the
// criterion must flag, and the range straggling that leaves out the part below the table.
#include "calc/straggling_regime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "calc/composition.h"
#include "calc/quantity.h"
#include "calc/stack_straggling.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

using testing::Built;

Straggling FromHeader(const Table& t) {
    return Straggling::Build(t, MaterialComposition(t, std::nullopt).value()).value();
}

TEST(StragglingRegime, FlagsThinLayersAndWideSpreads) {
    struct Case {
        const char* table;
        double energy;
        const char* thickness;
        StragglingRegime regime;
    };
    const Case cases[] = {
        // fast and thin: 0.09 % of the energy lost
        {"qec/Water, liquid.qec", 100, "10um", StragglingRegime::ThinLayer},
        // 1.6 % lost at 5.3 MeV: kappa about 4
        {"qec/Water, liquid.qec", 5.3, "1um", StragglingRegime::ThinLayer},
        {"qec/Water, liquid.qec", 5.3, "20um", StragglingRegime::Gaussian},
        {"qec/Water, liquid.qec", 100, "1mm", StragglingRegime::Gaussian},
        // near the end of the range: sigma is most of what is left
        {"qec/Water, liquid.qec", 5.3, "40.5um", StragglingRegime::WideSpread},
        {"qec/Water, liquid.qec", 5.3, "60um", StragglingRegime::Gaussian},  // stops
        {"qe/79-Au.qe", 5.3, "1um", StragglingRegime::Gaussian},
        {"qe/79-Au.qe", 5.3, "10nm", StragglingRegime::ThinLayer},
    };
    for (const Case& c : cases) {
        const Table& t = Built(c.table);
        const Straggling s = FromHeader(t);
        const Layer layer =
            MakeLayer(t, ParseQuantity(c.thickness, QuantityKind::Thickness).value()).value();
        const LayerResult r = PassStack(c.energy, std::span(&layer, 1)).value()[0];
        const Straggling* one = &s;
        const LayerSpread spread = StackSpread(std::span(&r, 1), std::span(&one, 1))[0];
        const RegimeCheck check =
            LayerStragglingRegime(s, layer.massThickness, r, spread.energyOutSigma);
        EXPECT_EQ(RegimeName(check.regime), RegimeName(c.regime))
            << c.table << " " << c.energy << " MeV " << c.thickness << ": kappa " << check.kappa
            << ", sigma / E_out " << check.share;
        EXPECT_EQ(RegimeNote(check, 3).empty(), c.regime == StragglingRegime::Gaussian);
        if (c.regime != StragglingRegime::Gaussian)
            EXPECT_TRUE(RegimeNote(check, 3).starts_with("Layer 3: ")) << RegimeNote(check, 3);
    }
}

TEST(StragglingRegime, KappaIsXiOverTheLargestEnergyTransfer) {
    // 100 MeV helium through 10 um of water, by hand: xi = (K/2) z^2 (Z/A) rho t / beta^2 with
    // K = 0.307075 MeV cm2/mol and Z/A = 0.55509 for water, W_max from the two-body kinematics.
    const Table& water = Built("qec/Water, liquid.qec");
    const Straggling s = FromHeader(water);
    const double gamma = 1 + 100 / 3727.3794, beta2 = 1 - 1 / (gamma * gamma);
    const double ratio = 0.51099895 / 3727.3794;
    const double xi = 0.5 * 0.307075 * 4 * 0.55509 * 1e-3 / beta2;
    const double wMax =
        2 * 0.51099895 * beta2 * gamma * gamma / (1 + 2 * gamma * ratio + ratio * ratio);
    LayerResult r;
    r.energyIn = 100;
    r.energyOut = 99.9;
    const RegimeCheck check = LayerStragglingRegime(s, 1e-3, r, 0.019);
    EXPECT_NEAR(check.kappa, xi / wMax, 1e-3 * xi / wMax);
    EXPECT_NEAR(check.kappa, 0.12, 0.005);
    EXPECT_NEAR(check.share, 0.019 / 99.9, 1e-12);
    // There the Gaussian's FWHM is 1.7 times the Landau distribution's, 4.02 xi.
    const Layer layer{&water, 1e-3};
    const LayerResult passed = PassStack(100, std::span(&layer, 1)).value()[0];
    const Straggling* one = &s;
    const double sigma = StackSpread(std::span(&passed, 1), std::span(&one, 1))[0].energyOutSigma;
    const double widths = sigma * FwhmPerSigma / (4.018 * xi);
    EXPECT_NEAR(widths, 1.7, 0.05);
    std::printf("100 MeV through 10 um of water: kappa %.3f, Gaussian FWHM %.2f times Landau's\n",
                check.kappa, widths);
}

// Xenon, gold and uranium leave the part below Energy(1) out and say so. Lead and platinum, whose
// stopping rises less steeply there, include it: it is the share the note states (about a third
// at 1 MeV, a few per cent at 5 MeV).
TEST(StragglingRegime, TheLeftOutTailIsSaidAndSizedByItsNeighbours) {
    for (const char* name : {"qe/54-Xe.qe", "qe/79-Au.qe", "qe/92-U.qe"}) {
        const Table& t = Built(name);
        const std::string note = RangeStragglingTailNote(t, FromHeader(t));
        EXPECT_NE(note.find("leaves out the part of the variance below the table's first energy"),
                  std::string::npos)
            << name << ": " << note;
        EXPECT_NE(note.find(t.title()), std::string::npos) << note;
    }
    for (const char* name : {"qe/82-Pb.qe", "qe/78-Pt.qe", "qec/Water, liquid.qec"}) {
        const Table& t = Built(name);
        const Straggling s = FromHeader(t);
        EXPECT_EQ(RangeStragglingTailNote(t, s), "") << name;
        if (std::string_view(name).starts_with("qe/")) {
            const double tail = s.RangeVarianceG2PerCm4(t.MinEnergy());
            const double at1 = tail / s.RangeVarianceG2PerCm4(1.0);
            const double at5 = tail / s.RangeVarianceG2PerCm4(5.3);
            EXPECT_GT(at1, 0.2) << name;
            EXPECT_LT(at1, 0.45) << name;
            EXPECT_GT(at5, 0.01) << name;
            EXPECT_LT(at5, 0.06) << name;
            std::printf(
                "%s: part below Energy(1) %.0f %% of the range variance at 1 MeV, %.1f %% "
                "at 5.3 MeV\n",
                name, 100 * at1, 100 * at5);
        }
    }
}

}  // namespace
}  // namespace alpharange::calc
