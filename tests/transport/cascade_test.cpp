// The recoil cascades: where the ions' nuclear energy goes, the Frenkel pairs, what the planar
// surface lets out, a yield against the published fit, and the run's bits with them.
#include "transport/cascade.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/constants.h"
#include "physics/nuclear_stopping.h"
#include "tests/calc/built_tables.h"
#include "tests/transport/transport_fixture.h"
#include "transport/collision.h"
#include "transport/run_limits.h"
#include "transport/run_record.h"
#include "transport/run_setup.h"

namespace alpharange::transport {
namespace {

using calc::testing::Built;
using testing::Angles;
using testing::Thickness;

Target CascadeTarget(const std::vector<AskedLayer>& layers, double energyMeV,
                     const CascadeSettings& settings = {}, Geometry geometry = Geometry::Stack) {
    TargetExtras extras;
    extras.cascades = settings;
    calc::Result<Target> t =
        MakeTarget(layers, geometry, energyMeV, std::nullopt, Angles(), {}, extras);
    if (!t) {
        ADD_FAILURE() << t.error();
        std::abort();
    }
    return std::move(t).value();
}

Tally Follow(const Target& target, double energyMeV, std::uint64_t first, std::uint64_t ions) {
    HistorySettings s;
    s.beam.energyMeV = energyMeV;
    s.seed = 11;
    Tally all;
    for (std::uint64_t ion = first; ion < first + ions; ++ion)
        FollowIon(target, Angles(), s, ion, all);
    return all;
}

// Every ion's nuclear energy is found again, to rounding, in the recoils' electronic loss, what
// came to rest, the sputtered atoms' energy, the binding energies and what left through the back:
// a semi-infinite heavy target (sputtering), a foil the recoils leave through the back, and a
// light layer on a heavy one (atoms crossing a face both ways) with a bulk binding energy.
TEST(Cascade, TheIonsNuclearEnergyIsFoundInTheCascade) {
    const calc::Table& w = Built("qe/74-W.qe");
    const calc::Table& be = Built("qe/04-Be.qe");
    const calc::Table& au = Built("qe/79-Au.qe");
    struct Case {
        const char* name;
        Target target;
        double energyMeV;
    };
    CascadeSettings bulk;
    bulk.bulkEv = 1;
    const Case cases[] = {
        {"tungsten", CascadeTarget({{&w, std::nullopt}}, 1e-3), 1e-3},
        {"foil", CascadeTarget({{&au, Thickness("3nm")}}, 2e-2), 2e-2},
        {"stack", CascadeTarget({{&be, Thickness("1nm")}, {&w, std::nullopt}}, 5e-3, bulk), 5e-3},
    };
    for (const Case& c : cases) {
        double worst = 0;
        Tally all;
        for (std::uint64_t ion = 0; ion < 2000; ++ion) {
            const Tally one = Follow(c.target, c.energyMeV, ion, 1);
            const double found = one.recoilElectronic.Value() + one.recoilAtRest.Value() +
                                 one.sputteredEnergy.Value() + one.bindingEnergy.Value() +
                                 one.recoilsOut.Value();
            worst = std::max(worst, std::abs(one.nuclear.Value() - found));
            all.Merge(one);
        }
        EXPECT_LT(worst, 1e-12) << c.name;
        EXPECT_GT(all.recoils, 1000u) << c.name;
        EXPECT_GT(all.sputtered, 0u) << c.name;
        EXPECT_GT(all.recoilElectronic.Value(), 0) << c.name;
        if (std::string(c.name) == "foil") {
            EXPECT_GT(all.recoilsOut.Value(), 0);
        }
        if (std::string(c.name) == "stack") {
            EXPECT_GT(all.bindingEnergy.Value(), 0);
        }
    }
}

// Without a surface every displaced atom comes to rest in the target: the vacancies and
// interstitials pair exactly, replacements included, and nothing is sputtered; also where a bulk
// binding energy of 20 eV leaves many displaced atoms too little to move (silicon's E_d is 21 eV).
TEST(Cascade, FrenkelPairsBalanceWithoutASurface) {
    const calc::Table& si = Built("qe/14-Si.qe");
    CascadeSettings bound;
    bound.bulkEv = 20;
    for (const CascadeSettings& settings : {CascadeSettings{}, bound}) {
        const Target t = CascadeTarget({{&si, std::nullopt}}, 0.05, settings, Geometry::Infinite);
        const Tally all = Follow(t, 0.05, 0, 300);
        EXPECT_GT(all.cascadeVacancies, 300u) << settings.bulkEv;
        EXPECT_GT(all.replacements, 0u) << settings.bulkEv;
        EXPECT_EQ(all.interstitials, all.cascadeVacancies) << settings.bulkEv;
        EXPECT_EQ(all.sputtered, 0u) << settings.bulkEv;
    }
}

// Every collision conserves momentum: the striker's before is its own after plus the struck
// atom's, for the ions and for recoils heavier and lighter than what they strike.
TEST(Cascade, ACollisionConservesMomentum) {
    const Target w = CascadeTarget({{&Built("qe/74-W.qe"), std::nullopt}}, 0.01);
    const TargetElement& ion = w.layers[0].elements()[0];
    TargetElement tungstenOnTungsten = ion, carbonOnBeryllium = ion;
    const auto pair = [](TargetElement& el, int z1, double m1, int z2, double m2) {
        el.z = z2;
        el.massU = m2;
        el.massRatio = m1 / m2;
        el.gamma = 4 * m1 * m2 / ((m1 + m2) * (m1 + m2));
        el.screeningCm = physics::UniversalScreeningLength(z1, z2);
        el.epsPerMeV = el.screeningCm * m2 / (m1 + m2) / (z1 * z2 * physics::CoulombE2);
    };
    pair(tungstenOnTungsten, 74, 183.84, 74, 183.84);
    pair(carbonOnBeryllium, 6, 12.011, 4, 9.0122);
    double worst = 0;
    for (const TargetElement* el :
         std::vector<const TargetElement*>{&ion, &tungstenOnTungsten, &carbonOnBeryllium}) {
        const double m1 = el->massRatio * el->massU, m2 = el->massU;
        for (int k = 0; k < 200; ++k) {
            const double e = 1e-5 * (1 + k), u = (k % 97 + 0.5) / 97;
            const Direction d{0.6, -0.48, 0.64};
            const Collision c = Collide(Angles(), *el, e, 3e-8, u);
            const Directions after = AfterCollision(d, c, AzimuthOfWord(0x9e3779b9u * k));
            const double p0 = std::sqrt(m1 * e), p1 = std::sqrt(m1 * (e - c.transfer)),
                         p2 = std::sqrt(m2 * c.transfer);
            worst = std::max(
                {worst, std::abs(p0 * d.u - p1 * after.striker.u - p2 * after.struck.u) / p0,
                 std::abs(p0 * d.v - p1 * after.striker.v - p2 * after.struck.v) / p0,
                 std::abs(p0 * d.w - p1 * after.striker.w - p2 * after.struck.w) / p0});
        }
    }
    EXPECT_LT(worst, 1e-9);
}

// Below the kinematic threshold nothing leaves: helium of 100 eV gives a tungsten atom at most
// gamma E = 8.3 eV, under its surface binding energy of 8.9 eV. With U_s lowered to 4 eV the same
// ions sputter; and a higher U_s sputters less at 1 keV.
TEST(Cascade, ThePlanarSurfaceHoldsWhatHasTooLittleEnergy) {
    const calc::Table& w = Built("qe/74-W.qe");
    EXPECT_EQ(Follow(CascadeTarget({{&w, std::nullopt}}, 1e-4), 1e-4, 0, 20000).sputtered, 0u);
    CascadeSettings low;
    low.surfaceEv = {{74, 4.0}};
    EXPECT_GT(Follow(CascadeTarget({{&w, std::nullopt}}, 1e-4, low), 1e-4, 0, 20000).sputtered, 0u);
    CascadeSettings high;
    high.surfaceEv = {{74, 12.0}};
    const Tally usual = Follow(CascadeTarget({{&w, std::nullopt}}, 1e-3), 1e-3, 0, 5000);
    const Tally bound = Follow(CascadeTarget({{&w, std::nullopt}}, 1e-3, high), 1e-3, 0, 5000);
    EXPECT_LT(bound.sputtered, usual.sputtered * 3 / 4);
}

// Copper under 1 keV helium against the Yamamura-Tawara fit with its published parameters
// (Q 1.00, W 0.73, s 2.5, U_s 3.49 eV): 0.289 atoms per ion; within 30 %.
TEST(Cascade, CopperYieldAt1keVIsThePublishedFits) {
    const calc::Table& cu = Built("qe/29-Cu.qe");
    const Target t = CascadeTarget({{&cu, std::nullopt}}, 1e-3);
    const Tally all = Follow(t, 1e-3, 0, 20000);
    const double yield = static_cast<double>(all.sputtered) / 20000;
    EXPECT_NEAR(yield, 0.289, 0.3 * 0.289);
    // every sputtered atom is copper, in the element histogram's bin 28
    EXPECT_EQ(all.sputteredElements.counts[29], all.sputtered);
}

// With cascades a seed gives the same bits on any number of threads and in two runs merged, and
// runs of different binding energies do not merge.
TEST(Cascade, RunsAreTheSameOnAnyThreadsAndMergeOnlyWithTheirOwnPhysics) {
    const calc::Table& w = Built("qe/74-W.qe");
    const Target t = CascadeTarget({{&w, std::nullopt}}, 2e-3);
    const RunOutcome one = testing::Run(t, 2e-3, 600, 1);
    const RunOutcome four = testing::Run(t, 2e-3, 600, 4);
    EXPECT_TRUE(one.tally == four.tally);
    EXPECT_GT(one.tally.sputtered, 0u);
    HistorySettings s;
    s.beam.energyMeV = 2e-3;
    s.seed = 7;
    RunRequest whole;
    whole.ions = 600;
    RunRequest first = whole, rest = whole;
    first.ions = 250;
    rest.firstIon = 250;
    rest.ions = 350;
    RunRecord a = RecordOfRun(t, s, first, testing::Run(t, 2e-3, 250, 2));
    const RunRecord b = RecordOfRun(t, s, rest, testing::Run(t, 2e-3, 350, 3, 250));
    ASSERT_EQ(MergeRecords(a, b), "");
    EXPECT_TRUE(a.tally == one.tally);
    // the record carries the cascades through its text
    RunRecord read;
    ASSERT_TRUE(ReadRecord(WriteRecord(a), read));
    EXPECT_TRUE(read.tally == one.tally);
    EXPECT_EQ(read.cascadeElements, std::vector<int>{74});
    EXPECT_DOUBLE_EQ(StatisticsOf(read).sputteringYield,
                     static_cast<double>(one.tally.sputtered) / 600);

    CascadeSettings other;
    other.surfaceEv = {{74, 8.0}};
    const Target bound = CascadeTarget({{&w, std::nullopt}}, 2e-3, other);
    RunRecord c = RecordOfRun(bound, s, first, testing::Run(bound, 2e-3, 250, 1));
    EXPECT_NE(MergeRecords(c, b), "");
    const Target plain =
        MakeTarget({{&w, std::nullopt}}, Geometry::Stack, 2e-3, std::nullopt, Angles()).value();
    RunRecord d = RecordOfRun(plain, s, first, testing::Run(plain, 2e-3, 250, 1));
    EXPECT_NE(MergeRecords(d, b), "");
}

// A tally written before the cascades' fields existed ("tally1", its fields up to the angles of
// the transmitted ions) reads as the same tally, its cascades empty: older runs still merge.
TEST(Cascade, ATallyOfTheFirstFormReads) {
    const Target t{{testing::Layer("qe/79-Au.qe")}, Geometry::Stack};
    const Tally whole = testing::Run(t, 0.01, 50).tally;
    std::string text = whole.Serialise();
    ASSERT_EQ(text.rfind("tally2 ", 0), 0u);
    std::size_t cut = text.size();
    for (int field = 0; field < 14; ++field) cut = text.rfind(' ', cut - 1);
    text = "tally1" + text.substr(6, cut - 6);
    Tally read;
    ASSERT_TRUE(read.Deserialise(text));
    EXPECT_TRUE(read == whole);
    EXPECT_FALSE(read.Deserialise(text + " 0"));
}

// The refusals, in the words every front end shows.
TEST(Cascade, RefusesWhatItCannotFollow) {
    const calc::Table& water = Built("qec/Water, liquid.qec");
    const calc::Table& w = Built("qe/74-W.qe");
    TargetExtras extras;
    extras.cascades = CascadeSettings{};
    extras.surfaceOption = "--surface-binding";
    const auto made = [&](const calc::Table& t) {
        return MakeTarget({{&t, std::nullopt}}, Geometry::Stack, 1e-3, std::nullopt, Angles(), {},
                          extras);
    };
    EXPECT_EQ(made(water).error(),
              "--surface-binding: no heat of sublimation is known for H: give its surface "
              "binding energy, e.g. H=2");
    extras.cascades->surfaceEv = {{1, 1.0}};
    EXPECT_TRUE(made(water)) << made(water).error();
    EXPECT_EQ(made(w).error(), "--surface-binding: no layer holds H");
    EXPECT_EQ(BulkBindingRefusal(-1), "the bulk binding energy -1 eV is outside 0 to 100 eV");
    EXPECT_EQ(ReadElementEnergies("W=200", SurfaceBindingKind).error(),
              "W: the surface binding energy 200 eV is outside 0.01 to 100 eV");
    EXPECT_EQ(ReadElementEnergies("W=8, =3", SurfaceBindingKind).error(),
              "' =3': give ELEMENT=EV, e.g. W=8.9");
}

}  // namespace
}  // namespace alpharange::transport
