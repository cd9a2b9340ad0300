// The flight scheme judged by whole histories: what the default scheme gives against every
// collision followed, the nuclear energy a history deposits against the tables' integral, and
// depth profiles through layers against their own statistical spread.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/transport/transport_fixture.h"
#include "transport/run_limits.h"

namespace alpharange::transport {
namespace {

using testing::Angles;
using testing::Layer;

Tally RunOf(const Target& target, double energyMeV, std::uint64_t ions, std::uint64_t seed,
            std::uint64_t firstIon = 0, const HistogramSettings& histograms = {}) {
    HistorySettings settings;
    settings.beam.energyMeV = energyMeV;
    settings.seed = seed;
    RunRequest request;
    request.ions = ions;
    request.firstIon = firstIon;
    request.threads = 4;
    request.histograms = histograms;
    return RunIons(target, Angles(), settings, request).tally;
}

// At 10 keV the default flights are some thirty atomic spacings long in gold and tungsten, the
// depths from which ions come back a few flights: the backscattered fraction and the stopped
// ions' mean depth, sigma and lateral spread in a semi-infinite target are those of the same run
// with every collision above 0.05 eV followed (within 3 % and 1 %; each standard error is below
// a third of its tolerance). With whole flights, the first of them a flight deep, the default
// reflected 12 % too few ions and put them 4 % too shallow.
TEST(WholeHistory, DefaultSchemeGivesTheFineCutsAnswersAt10keV) {
    struct Figures {
        double reflected, depth, sigma, lateral;
        double reflectedError, depthError;  // relative standard errors
    };
    const auto figures = [](const char* table, const SchemeSettings& scheme) {
        const Target target{{Layer(table, std::numeric_limits<double>::infinity(), scheme)},
                            Geometry::Stack};
        const Tally t = RunOf(target, 0.01, 80000, 5);
        const double n = static_cast<double>(t.stopped), all = static_cast<double>(t.ions);
        const double r = static_cast<double>(t.backscattered) / all;
        const double mean = t.depth1.Value() / n;
        const double variance = t.depth2.Value() / n - mean * mean;
        return Figures{r,
                       mean,
                       std::sqrt(variance),
                       std::sqrt(t.lateral2.Value() / n / 2),
                       std::sqrt((1 - r) / (r * all)),
                       std::sqrt(variance / n) / mean};
    };
    for (const char* table : {"qe/79-Au.qe", "qe/74-W.qe"}) {
        const Figures coarse = figures(table, {});
        const Figures fine = figures(table, SchemeWithTransferCut(0.05));
        EXPECT_LT(std::hypot(coarse.reflectedError, fine.reflectedError), 0.03 / 3) << table;
        EXPECT_LT(std::hypot(coarse.depthError, fine.depthError), 0.01 / 3) << table;
        EXPECT_NEAR(coarse.reflected / fine.reflected, 1, 0.03) << table;
        EXPECT_NEAR(coarse.depth / fine.depth, 1, 0.01) << table;
        EXPECT_NEAR(coarse.sigma / fine.sigma, 1, 0.01) << table;
        EXPECT_NEAR(coarse.lateral / fine.lateral, 1, 0.01) << table;
    }
}

// integral of (S_n / S) dE from the cut-off to e0 by the layer's own stopping (the table's, and
// below Energy(1) the extensions the histories follow): Simpson's rule in ln E.
double NuclearShareIntegral(const TargetLayer& layer, double cutoff, double e0) {
    constexpr int n = 4000;
    const double lo = std::log(cutoff), h = (std::log(e0) - lo) / n;
    double sum = 0;
    for (int k = 0; k <= n; ++k) {
        const double e = std::exp(lo + k * h);
        const double nuclear = layer.TargetNuclear(e);
        sum += e * nuclear / (nuclear + layer.Electronic(e)) *
               (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
    }
    return sum * h / 3;
}

// Every ion stops in an infinite medium, and its nuclear energy is on average the integral of
// the table's nuclear share of the stopping over its slowing down: within 0.5 % in water
// (-0.3 % measured) and 1 % in silicon at 2 MeV (-0.7 % measured, and -0.4 to -0.7 % with flights
// of 0.3-1 % loss: discrete collisions, which take the ion past the energies between, fall short
// of the integral by some half a per cent there). The standard errors are below a third of the
// tolerance. A flight's left-out collisions taken at its start energy, where its collision meets
// the ion some 10 % lower, made it 2.5-3 % too much.
TEST(WholeHistory, NuclearEnergyIsTheIntegralOfTheTablesShare) {
    struct Case {
        const char* table;
        double energyMeV;
        std::uint64_t ions;
        double tolerance;
    };
    for (const Case& c : {Case{"qe/14-Si.qe", 2, 400000, 0.01},
                          Case{"qec/Water, liquid.qec", 5.3, 200000, 0.005}}) {
        const Target target{{Layer(c.table)}, Geometry::Infinite};
        const double cutoff = HistorySettings{}.cutoffMeV;
        // the run in 20 slices, merged: the nuclear energy per ion and its standard error from
        // the slices' spread (the tally keeps no squares of it)
        constexpr int slices = 20;
        const std::uint64_t each = c.ions / slices;
        Tally all;
        double sum = 0, sum2 = 0;
        for (int s = 0; s < slices; ++s) {
            const Tally t = RunOf(target, c.energyMeV, each, 3, s * each);
            ASSERT_EQ(t.stopped, t.ions);
            const double v = t.nuclear.Value() / static_cast<double>(each);
            sum += v;
            sum2 += v * v;
            ASSERT_TRUE(all.Merge(t));
        }
        const double expected = NuclearShareIntegral(target.layers[0], cutoff, c.energyMeV);
        const double perIon = all.nuclear.Value() / static_cast<double>(all.ions);
        EXPECT_NEAR(perIon / expected, 1, c.tolerance) << c.table;
        const double mean = sum / slices;
        const double error = std::sqrt((sum2 / slices - mean * mean) / (slices - 1) / slices);
        EXPECT_LT(error / expected, c.tolerance / 3) << c.table;
    }
}

// Through finite layers the nuclear, damage and vacancy profiles are smooth: neighbouring bins
// differ by what their statistical spread allows (the spread from 16 independent slices of the
// run). Whole first flights into a finite layer put every fast ion's collisions a flight apart,
// and a bin in every few nearly empty.
TEST(WholeHistory, DepthProfilesThroughLayersAreSmooth) {
    const Target stack{{Layer("qec/Mylar (PET).qec", 1e-3), Layer("qe/14-Si.qe", 1.5e-3)},
                       Geometry::Stack};
    constexpr int bins = 120, slices = 16;
    constexpr std::uint64_t each = 600;
    HistogramSettings h;
    h.depth = {bins, 2.5e-3};
    std::vector<Tally> runs;
    for (int s = 0; s < slices; ++s) runs.push_back(RunOf(stack, 5, each, 9, s * each, h));
    const auto check = [&](SumHistogram Tally::*profile, const char* name) {
        std::vector<double> mean(bins, 0), variance(bins, 0);
        for (int b = 0; b < bins; ++b) {
            double sum = 0, sum2 = 0;
            for (const Tally& t : runs) {
                const double v = (t.*profile).sums[static_cast<std::size_t>(b + 1)].Value();
                sum += v;
                sum2 += v * v;
            }
            mean[b] = sum / slices;
            variance[b] = (sum2 / slices - mean[b] * mean[b]) / (slices - 1);
        }
        double chi2 = 0;
        int terms = 0;
        for (int b = 0; b + 1 < bins; ++b) {
            const double v = variance[b] + variance[b + 1];
            if (!(v > 0)) continue;
            const double d = mean[b + 1] - mean[b];
            chi2 += d * d / v;
            ++terms;
        }
        ASSERT_GT(terms, bins / 2) << name;
        // 1.2-1.4 measured (the profiles' own slope, the spread sampled from 16 slices); 39-63
        // for the nuclear and damage profiles with whole flights of one length
        EXPECT_LT(chi2 / terms, 2) << name;
    };
    check(&Tally::nuclearDepth, "nuclear");
    check(&Tally::damageDepth, "damage");
    check(&Tally::vacancyDepth, "vacancies");
}

}  // namespace
}  // namespace alpharange::transport
