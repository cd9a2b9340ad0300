// Whole histories and runs: the energy balance, the independence of threads and splits, and the
// mean path and depth against the table's ranges.
#include "transport/history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "calc/columns.h"
#include "tests/transport/transport_fixture.h"

namespace alpharange::transport {
namespace {

using testing::Angles;
using testing::Layer;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double Balance(const Tally& t) {
    return t.incident.Value() - t.electronic.Value() - t.nuclear.Value() -
           t.backscatteredEnergy.Value() - t.transmittedEnergy.Value() - t.cutoff.Value();
}

// Every ion's energy is found again, to rounding, in what it lost and what it carried out, in a
// stack (edges crossed both ways), a foil (transmitted) and a heavy target at low energy
// (backscattered), with straggling, an energy spread and oblique incidence.
TEST(History, EnergyBalanceOfEveryIon) {
    struct Case {
        const char* name;
        Target target;
        double energyMeV;
        double angleDegrees;
    };
    const Case cases[] = {
        {"stack",
         {{Layer("qec/Water, liquid.qec", 2e-3), Layer("qe/79-Au.qe", 1e-3), Layer("qe/14-Si.qe")},
          Geometry::Stack},
         5,
         30},
        {"foil", {{Layer("qe/79-Au.qe", 1.93e-3)}, Geometry::Stack}, 5, 0},
        {"backscatter", {{Layer("qe/79-Au.qe")}, Geometry::Stack}, 0.01, 60},
    };
    for (const Case& c : cases) {
        HistorySettings s;
        s.beam = {c.energyMeV, 0.01 * c.energyMeV, c.angleDegrees};
        s.electronicStraggling = true;
        Tally all;
        double worst = 0;
        for (std::uint64_t ion = 0; ion < 1000; ++ion) {
            Tally one;
            FollowIon(c.target, Angles(), s, ion, one);
            worst = std::max(worst, std::abs(Balance(one)));
            all.Merge(one);
        }
        EXPECT_LT(worst, 1e-9) << c.name;
        EXPECT_GT(all.electronic.Value(), 0) << c.name;
        EXPECT_GT(all.nuclear.Value(), 0) << c.name;
        EXPECT_EQ(all.stopped + all.backscattered + all.transmitted, all.ions) << c.name;
        const std::string name = c.name;
        if (name == "foil") {
            EXPECT_EQ(all.stopped, 0u);  // a rare hard collision may send one back
            EXPECT_GT(all.transmitted, all.ions * 99 / 100);
        } else if (name == "backscatter") {
            EXPECT_GT(all.backscattered, 20u);
            EXPECT_EQ(all.transmitted, 0u);  // a semi-infinite target has no back
        } else {
            EXPECT_EQ(all.stopped, all.ions);
        }
    }
}

// The same seed gives the same tally bit for bit on 1, 4 and 15 threads and when the ions are
// split into two runs merged (at an index that is not a multiple of the threads' chunk).
TEST(Run, SameTallyForAnyThreadsAndSplit) {
    const Target target{{Layer("qe/79-Au.qe")}, Geometry::Stack};
    const std::string one = testing::Run(target, 0.01, 301, 1).tally.Serialise();
    EXPECT_EQ(testing::Run(target, 0.01, 301, 4).tally.Serialise(), one);
    EXPECT_EQ(testing::Run(target, 0.01, 301, 15).tally.Serialise(), one);
    Tally split = testing::Run(target, 0.01, 141, 3).tally;
    ASSERT_TRUE(split.Merge(testing::Run(target, 0.01, 160, 2, 141).tally));
    EXPECT_EQ(split.Serialise(), one);
    EXPECT_NE(testing::Run(target, 0.01, 301, 1, 1).tally.Serialise(), one);
}

struct Moments {
    double mean, stderrOfMean;
};

Moments Depth(const Tally& t) {
    const double n = static_cast<double>(t.stopped);
    const double mean = t.depth1.Value() / n;
    return {mean, std::sqrt((t.depth2.Value() / n - mean * mean) / n)};
}

// In an infinite medium every ion stops: the mean path against the table's CSDA range (1.5 %, and
// 0.6 % from 50 keV), the mean projected depth against its projected range (1 % from 0.5 MeV).
TEST(Run, MeanPathAndDepthAgainstTheTable) {
    struct Case {
        const char* table;
        double energyMeV;
        std::uint64_t ions;
        double pathTolerance, depthTolerance;  // 0: not checked
    };
    const Case cases[] = {
        {"qe/06-C.qe", 0.02, 2000, 0.015, 0},
        {"qe/14-Si.qe", 0.1, 2000, 0.006, 0},
        {"qe/79-Au.qe", 0.3, 2000, 0.006, 0},
        {"qe/14-Si.qe", 1, 1000, 0.006, 0.01},
        {"qec/Water, liquid.qec", 5.3, 500, 0.006, 0.01},
    };
    for (const Case& c : cases) {
        const Target target{{Layer(c.table)}, Geometry::Infinite};
        const Tally t = testing::Run(target, c.energyMeV, c.ions, 4).tally;
        ASSERT_EQ(t.stopped, t.ions);
        const calc::Columns columns = *calc::ColumnsAt(Layer(c.table).table(), c.energyMeV);
        const double path = t.path1.Value() / static_cast<double>(t.stopped);
        EXPECT_NEAR(path / columns.csda, 1, c.pathTolerance) << c.table << " " << c.energyMeV;
        if (c.depthTolerance > 0) {
            const Moments d = Depth(t);
            EXPECT_LT(5 * d.stderrOfMean / columns.projected, c.depthTolerance);
            EXPECT_NEAR(d.mean / columns.projected, 1, c.depthTolerance)
                << c.table << " " << c.energyMeV;
        }
    }
}

// The collisions the scheme leaves out still turn the ion, and by the right amount: with the
// default transfer cut (1e-3 E), the median angle behind a gold foil stays near that of a cut of
// 5 eV alone. With one flight allowed across 1e-3 g/cm2 at 2 MeV the flights of the two cuts
// differ (the Gaussian of the left-out collisions' full mean square widens the core: +5 %), and a
// deflection ten times too large would not pass; with the default thirty flights across 1 um at
// 5 MeV both cuts fly the same, where flights bounded by the energy loss alone would cross the
// foil in one and make the core 7 % wider.
TEST(Run, AngularSpreadDoesNotDependOnTheCut) {
    const auto medianAngle = [](double gPerCm2, double energyMeV, const SchemeSettings& scheme) {
        const Target foil{{Layer("qe/79-Au.qe", gPerCm2, scheme)}, Geometry::Stack};
        HistorySettings settings;
        settings.beam.energyMeV = energyMeV;
        RunRequest request;
        request.ions = 4000;
        request.threads = 8;
        request.histograms.angle = {600, 30};
        const Tally t = RunIons(foil, Angles(), settings, request).tally;
        const double half = 0.5 * static_cast<double>(t.transmitted);
        double below = 0;
        for (std::size_t k = 0; k < 600; ++k) {
            const auto c = static_cast<double>(t.transmittedAngleBins.counts[k + 1]);
            if (below + c >= half) return 0.05 * (static_cast<double>(k) + (half - below) / c);
            below += c;
        }
        return 30.0;
    };
    struct Case {
        double gPerCm2, energyMeV, flightsPerLayer, tolerance;
    };
    for (const Case& c :
         {Case{1e-3, 2, 1, 0.08}, Case{1.932e-3, 5, SchemeSettings{}.flightsPerLayer, 0.04}}) {
        SchemeSettings coarse, fine;
        coarse.flightsPerLayer = fine.flightsPerLayer = c.flightsPerLayer;
        fine.transferCutShare = 0;
        EXPECT_NEAR(
            medianAngle(c.gPerCm2, c.energyMeV, coarse) / medianAngle(c.gPerCm2, c.energyMeV, fine),
            1, c.tolerance)
            << c.gPerCm2 << " g/cm2 at " << c.energyMeV << " MeV";
    }
}

}  // namespace
}  // namespace alpharange::transport

namespace alpharange::transport {
namespace {

// The electronic deposit per depth follows the table's electronic stopping at the energy left
// after each depth (from the range column, a second path through the tables), bin by bin, where
// a flight spans many bins (within 1.5 %: spread evenly along each flight, the profile would
// rise in steps of 7 %); and the profile adds up to the energy the run counts as electronic.
TEST(Run, ElectronicDepositFollowsTheStoppingBinByBin) {
    const Target target{{Layer("qec/Water, liquid.qec")}, Geometry::Stack};
    const calc::Table& water = target.layers[0].table();
    const double e0 = 5.3, range = calc::RangeAt(water, e0);
    HistorySettings settings;
    settings.beam.energyMeV = e0;
    settings.seed = 3;
    RunRequest request;
    request.ions = 200;
    request.threads = 1;
    request.histograms.depth = {200, 1.2 * range};
    const Tally t = RunIons(target, Angles(), settings, request).tally;

    const auto energyLeftAt = [&](double depth) {
        double lo = water.MinEnergy(), hi = e0;  // RangeAt(E) = range - depth, by bisection
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (lo + hi);
            (calc::RangeAt(water, mid) < range - depth ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    const Bins& bins = t.electronicDepth.bins;
    const double width = bins.top / bins.count;
    double profileSum = 0, worst = 0;
    for (int b = 0; b < bins.count + 2; ++b) profileSum += t.electronicDepth.sums[b].Value();
    for (int b = 0; (b + 1) * width < 0.75 * range; ++b) {
        const double shown = t.electronicDepth.sums[static_cast<std::size_t>(b + 1)].Value() /
                             static_cast<double>(t.ions) / width;
        const double expected = calc::StoppingPowerAt(water, 1, energyLeftAt((b + 0.5) * width));
        worst = std::max(worst, std::abs(shown / expected - 1));
    }
    EXPECT_LT(worst, 0.015);
    EXPECT_NEAR(profileSum, t.electronic.Value(), 1e-12 * t.electronic.Value());
}

}  // namespace
}  // namespace alpharange::transport

namespace alpharange::transport {
namespace {

// At MeV energies the ions' collisions do not all fall at the same depths: over the first tenth
// of the range, where every ion still has nearly the beam's energy, the nuclear deposit per ion
// is the table's nuclear stopping times that depth, collisions included (with every ion flying a
// whole first flight, longer than that depth, it held the continuous part alone).
TEST(Run, NuclearDepositNearTheFaceIncludesTheCollisions) {
    const Target target{{Layer("qec/Water, liquid.qec")}, Geometry::Stack};
    const calc::Table& water = target.layers[0].table();
    const double range = calc::RangeAt(water, 5.3);
    HistorySettings settings;
    settings.beam.energyMeV = 5.3;
    settings.seed = 11;
    RunRequest request;
    request.ions = 40000;
    request.threads = 4;
    request.histograms.depth = {10, 0.1 * range};
    const Tally t = RunIons(target, Angles(), settings, request).tally;
    double deposited = 0;
    for (int b = 1; b <= 10; ++b)
        deposited += t.nuclearDepth.sums[static_cast<std::size_t>(b)].Value();
    const double expected = calc::StoppingPowerAt(water, 2, 5.2) * 0.1 * range;
    // 1.04 measured with 40000 ions (the rare hard collisions carry much of the mean, and 4000
    // ions gave 0.8 to 1.3); 0.32 with whole first flights
    EXPECT_NEAR(deposited / static_cast<double>(t.ions) / expected, 1, 0.25);
}

}  // namespace
}  // namespace alpharange::transport
