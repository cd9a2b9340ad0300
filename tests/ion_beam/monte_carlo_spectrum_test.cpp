// The Monte Carlo spectrum against the analytic one: without plural scattering channel by channel
// within its statistical error; with it, the counts below a thick gold film's low-energy edge that
// the slab method has not. And its bits: the same for any number of threads.
#include "ion_beam/monte_carlo_spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "tests/ion_beam/element_layers.h"
#include "transport/run_limits.h"

namespace alpharange::ion_beam {
namespace {

using testing::Gold;
using testing::Silicon;

MonteCarloSettings Ions(std::uint64_t ions, bool plural, int threads = 0) {
    MonteCarloSettings s;
    s.ions = ions;
    s.seed = 2027;
    s.plural = plural;
    s.threads = threads;
    return s;
}

// 100 nm of gold on silicon at 2 MeV: every channel that the analytic spectrum fills to a
// hundredth of its height or more, as a pull (Monte Carlo - analytic) / its standard error.
TEST(MonteCarloSpectrum, WithoutPluralScatteringItIsTheAnalyticSpectrum) {
    struct Case {
        double alphaDeg, resolution;
        bool straggling;
        Geometry geometry = Geometry::Ibm;
        double spreadKeV = 0;
        double goldFwhmKeV = 0, keVPerMeV = 0;  // gold's own resolution, and its rise with E
    };
    for (const Case c :
         {Case{0, 15, true}, Case{30, 12, false}, Case{25, 13, true, Geometry::Cornell, 10},
          Case{0, 12, true, Geometry::Ibm, 0, 20, 4}}) {
        Experiment setup;
        setup.alphaDeg = c.alphaDeg;
        setup.geometry = c.geometry;
        setup.energySpreadFwhmKeV = c.spreadKeV;
        setup.resolutionKeVPerMeV = c.keVPerMeV;
        if (c.goldFwhmKeV > 0) setup.elementResolutions = {{79, c.goldFwhmKeV}};
        setup.resolutionFwhmKeV = c.resolution;
        setup.straggling = c.straggling;
        setup.channels = 1024;
        const std::vector<SampleLayer> sample{Gold().Layer(590.7), Silicon().Layer(0, true)};
        const Result<Spectrum> analytic = Simulate(sample, setup);
        ASSERT_TRUE(analytic) << analytic.error();
        const Result<MonteCarloSpectrum> mc =
            SimulateMonteCarlo(sample, setup, Ions(200000, false));
        ASSERT_TRUE(mc) << mc.error();
        EXPECT_FALSE(mc->partial);
        EXPECT_EQ(mc->ions, 200000u);
        const double top = *std::max_element(analytic->total.begin(), analytic->total.end());
        double chi2 = 0, worst = 0;
        int n = 0;
        for (std::size_t ch = 0; ch < analytic->total.size(); ++ch) {
            // near the low cut the two cut differently: the slab method where a slab's mean
            // energy falls below it, the Monte Carlo where each ion's does
            if (analytic->total[ch] < 0.01 * top || analytic->edgesKeV[ch] < 400) continue;
            ASSERT_GT(mc->standardError[ch], 0) << "channel " << ch;
            const double pull =
                (mc->spectrum.total[ch] - analytic->total[ch]) / mc->standardError[ch];
            chi2 += pull * pull;
            worst = std::max(worst, std::fabs(pull));
            ++n;
        }
        std::printf("alpha %g: %d channels, chi2 / n %.3f, worst pull %.2f\n", c.alphaDeg, n,
                    chi2 / n, worst);
        ASSERT_GT(n, 300);
        EXPECT_NEAR(chi2 / n, 1, 0.25) << "alpha " << c.alphaDeg;
        EXPECT_LT(worst, 5) << "alpha " << c.alphaDeg;
    }
}

double Between(const Spectrum& s, const std::string& partial, double fromKeV, double toKeV) {
    for (const Partial& p : s.partials) {
        if (p.name != partial) continue;
        double sum = 0;
        for (std::size_t ch = 0; ch < p.counts.size(); ++ch)
            if (s.edgesKeV[ch] >= fromKeV && s.edgesKeV[ch + 1] <= toKeV) sum += p.counts[ch];
        return sum;
    }
    ADD_FAILURE() << "no partial " << partial;
    return 0;
}

// 500 nm of gold on silicon: below the film's low-energy edge the slab method has no gold counts;
// ions scattered more than once through large angles come back there, one to a few per cent of
// the film's own height in the 200 keV below the edge (2.5-3.4 % in four runs of 300000 ions; an
// estimate of fewer scatters more, its rare heavy weights those of forward scatterings after a
// first large-angle collision), and none without plural scattering.
TEST(MonteCarloSpectrum, PluralScatteringFillsTheEnergiesBelowAThickFilm) {
    Experiment setup;
    const std::vector<SampleLayer> sample{Gold().Layer(2953), Silicon().Layer(0, true)};
    const Result<Spectrum> analytic = Simulate(sample, setup);
    ASSERT_TRUE(analytic) << analytic.error();
    // the film's low-energy edge: where the analytic gold falls to a thousandth of its height
    const Partial* gold = nullptr;
    for (const Partial& p : analytic->partials)
        if (p.name == "Au") gold = &p;
    ASSERT_NE(gold, nullptr);
    const double height = *std::max_element(gold->counts.begin(), gold->counts.end());
    std::size_t edge = 0;
    while (gold->counts[edge] < 1e-3 * height) ++edge;
    const double edgeKeV = analytic->edgesKeV[edge];
    ASSERT_GT(edgeKeV, 700);
    const double below = 200, channelKeV = setup.calibration.slopeKeVPerChannel;
    const double window = below / channelKeV;  // channels
    EXPECT_LT(Between(*analytic, "Au", edgeKeV - below, edgeKeV), 1e-3 * height * window);
    // the film's height just above its edge
    const double plateau =
        Between(*analytic, "Au", edgeKeV + 100, edgeKeV + 200) / (100 / channelKeV);

    const Result<MonteCarloSpectrum> plural = SimulateMonteCarlo(sample, setup, Ions(80000, true));
    ASSERT_TRUE(plural) << plural.error();
    const double tail = Between(plural->spectrum, "Au", edgeKeV - below, edgeKeV) / window;
    std::printf("below the edge at %.0f keV: %.4f of the film's height\n", edgeKeV, tail / plateau);
    EXPECT_GT(tail, 0.005 * plateau);
    EXPECT_LT(tail, 0.15 * plateau);
    // near the surface, where the paths are short, the film's counts are the slab method's
    const double surface = Between(*analytic, "Au", edgeKeV + 600, edgeKeV + 700);
    EXPECT_NEAR(Between(plural->spectrum, "Au", edgeKeV + 600, edgeKeV + 700) / surface, 1, 0.03);

    const Result<MonteCarloSpectrum> single = SimulateMonteCarlo(sample, setup, Ions(20000, false));
    ASSERT_TRUE(single) << single.error();
    EXPECT_LT(Between(single->spectrum, "Au", edgeKeV - below, edgeKeV) / window, 0.1 * tail);
}

// A seed's spectrum is the same bit for bit on one thread and on three, and another seed's is
// not; the partials add up to the total.
TEST(MonteCarloSpectrum, SameSeedSameBitsOnAnyThreads) {
    Experiment setup;
    setup.channels = 512;
    const std::vector<SampleLayer> sample{Gold().Layer(300), Silicon().Layer(0, true)};
    const Result<MonteCarloSpectrum> one = SimulateMonteCarlo(sample, setup, Ions(3000, true, 1));
    const Result<MonteCarloSpectrum> three = SimulateMonteCarlo(sample, setup, Ions(3000, true, 3));
    ASSERT_TRUE(one && three);
    EXPECT_EQ(one->spectrum.total, three->spectrum.total);
    EXPECT_EQ(one->standardError, three->standardError);
    ASSERT_EQ(one->spectrum.partials.size(), three->spectrum.partials.size());
    for (std::size_t p = 0; p < one->spectrum.partials.size(); ++p)
        EXPECT_EQ(one->spectrum.partials[p].counts, three->spectrum.partials[p].counts);
    MonteCarloSettings other = Ions(3000, true, 3);
    other.seed = 2028;
    const Result<MonteCarloSpectrum> reseeded = SimulateMonteCarlo(sample, setup, other);
    ASSERT_TRUE(reseeded);
    EXPECT_NE(one->spectrum.total, reseeded->spectrum.total);
    double total = 0, byLayer = 0;
    for (const double c : one->spectrum.total) total += c;
    for (const Partial& p : one->spectrum.partials)
        if (p.kind == PartialKind::Layer)
            for (const double c : p.counts) byLayer += c;
    EXPECT_GT(total, 0);
    EXPECT_NEAR(byLayer / total, 1, 1e-12);
}

// A run cancelled midway is marked partial, counts the ions it followed, and its counts still
// stand for the whole fluence.
TEST(MonteCarloSpectrum, CancelledRunIsPartial) {
    Experiment setup;
    const std::vector<SampleLayer> sample{Gold().Layer(300), Silicon().Layer(0, true)};
    std::atomic<bool> cancel{false};
    MonteCarloSettings s = Ions(1000000, true, 2);
    s.cancel = &cancel;
    s.progress = [&](std::uint64_t done) {
        if (done >= 2000) cancel = true;
    };
    const Result<MonteCarloSpectrum> run = SimulateMonteCarlo(sample, setup, s);
    ASSERT_TRUE(run) << run.error();
    EXPECT_TRUE(run->partial);
    EXPECT_GE(run->ions, 2000u);
    EXPECT_LT(run->ions, 1000000u);
    const Result<Spectrum> analytic = Simulate(sample, setup);
    double mc = 0, exact = 0;
    for (std::size_t c = 0; c < analytic->total.size(); ++c) {
        mc += run->spectrum.total[c];
        exact += analytic->total[c];
    }
    EXPECT_NEAR(mc / exact, 1, 0.1);
}

TEST(MonteCarloSpectrum, Refusals) {
    const std::vector<SampleLayer> sample{Gold().Layer(300)};
    Experiment helium3;
    helium3.ionMassNumber = 3;
    const Result<MonteCarloSpectrum> three = SimulateMonteCarlo(sample, helium3, Ions(10, true));
    ASSERT_FALSE(three);
    EXPECT_EQ(three.error(), "the Monte Carlo spectrum follows helium-4 ions only");
    const Result<MonteCarloSpectrum> none = SimulateMonteCarlo(sample, Experiment{}, Ions(0, true));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "the ions of the Monte Carlo spectrum: " + transport::IonsRefusal(0));
    Experiment wide;
    wide.channels = 1 << 20;
    const Result<MonteCarloSpectrum> big =
        SimulateMonteCarlo({Gold().Layer(300), Silicon().Layer(0, true)}, wide, Ions(10, true));
    ASSERT_FALSE(big);
    EXPECT_NE(big.error().find("would take more than 1 GiB a thread"), std::string::npos);
    Experiment aperture;
    aperture.detectorDiameterMm = 5;
    aperture.detectorDistanceMm = 60;
    const Result<MonteCarloSpectrum> wideDetector =
        SimulateMonteCarlo(sample, aperture, Ions(10, true));
    ASSERT_FALSE(wideDetector);
    EXPECT_NE(wideDetector.error().find("point detector"), std::string::npos);
    Experiment forward;
    forward.thetaDeg = 60;
    const Result<MonteCarloSpectrum> angle = SimulateMonteCarlo(sample, forward, Ions(10, true));
    ASSERT_FALSE(angle);
    EXPECT_EQ(angle.error(), CheckExperiment(forward).error());
}

}  // namespace
}  // namespace alpharange::ion_beam
