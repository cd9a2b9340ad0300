// Fitting: the stated uncertainty of a fitted thickness covers the truth as often as a standard
// deviation should over 200 spectra with Poisson noise; a blind fit of two layers finds both
// within two of their uncertainties; bad counts and windows are refused.
#include "ion_beam/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ion_beam/sample_fit.h"
#include "ion_beam/spectrum.h"
#include "tests/calc/built_tables.h"

namespace alpharange::ion_beam {
namespace {

using calc::testing::Built;

struct Element {
    const calc::Table& table;
    calc::Straggling straggling;
    int z;
    Element(const char* file, int atomicNumber)
        : table(Built(file)),
          straggling(calc::Straggling::Build(table, {{atomicNumber, 1.0}}).value()),
          z(atomicNumber) {}
    SampleLayer Layer(double tfu, bool substrate = false) const {
        SampleLayer l;
        l.name = table.title();
        l.table = &table;
        l.straggling = &straggling;
        l.elements = ElementsFromWeights({{z, 1.0}});
        l.arealDensityTfu = tfu;
        l.substrate = substrate;
        return l;
    }
};

std::vector<double> Noisy(const std::vector<double>& expected, std::mt19937_64& random) {
    std::vector<double> n(expected.size());
    for (std::size_t c = 0; c < n.size(); ++c) {
        std::poisson_distribution<long> counts(std::max(expected[c], 1e-300));
        n[c] = static_cast<double>(counts(random));
    }
    return n;
}

// A gold film of 300e15 atoms/cm2 and the fluence, fitted to 200 spectra of about 20 000 counts.
TEST(Fit, UncertaintiesCoverTheTruthAsOftenAsTheyShould) {
    static const Element gold("qe/79-Au.qe", 79);
    Experiment setup;
    setup.channels = 256;
    setup.calibration = Calibration{1000, 4, 0};
    setup.ions = 8e12;
    const double truth = 300;
    const auto model = [&](const std::vector<double>& v) -> calc::Result<std::vector<double>> {
        Experiment e = setup;
        e.ions = setup.ions * v[1];
        const calc::Result<Spectrum> s = Simulate({gold.Layer(v[0])}, e);
        if (!s) return calc::Error{s.error()};
        return s->total;
    };
    const std::vector<double> expected = model({truth, 1.0}).value();
    double total = 0;
    for (double v : expected) total += v;
    ASSERT_GT(total, 1e4);
    std::mt19937_64 random(20270104);
    int within1 = 0, within2 = 0;
    const int spectra = 200;
    double pulls = 0;
    for (int k = 0; k < spectra; ++k) {
        const std::vector<double> measured = Noisy(expected, random);
        const calc::Result<FitResult> fit =
            FitSpectrum(measured, {{0, setup.channels}},
                        {{"thickness", 250, 1, 1e5}, {"fluence", 0.8, 1e-3, 1e3}}, model);
        ASSERT_TRUE(fit) << fit.error();
        const double pull = (fit->values[0] - truth) / fit->uncertainties[0];
        within1 += std::fabs(pull) <= 1;
        within2 += std::fabs(pull) <= 2;
        pulls += pull * pull;
    }
    EXPECT_GE(within1, 0.60 * spectra);
    EXPECT_LE(within1, 0.76 * spectra);
    EXPECT_GE(within2, 0.92 * spectra);
    EXPECT_LE(within2, 0.98 * spectra);
    EXPECT_NEAR(pulls / spectra, 1, 0.25);
}

// Gold on copper on silicon, measured with noise; the fit starts 30 % off and is told only the
// layers' materials.
TEST(Fit, FindsTheThicknessesOfASampleItWasNotTold) {
    static const Element gold("qe/79-Au.qe", 79), copper("qe/29-Cu.qe", 29),
        silicon("qe/14-Si.qe", 14);
    Experiment setup;
    setup.channels = 512;
    setup.calibration = Calibration{0, 4, 0};
    setup.ions = 5e13;  // enough counts between the peaks for chi-square's own distribution
    const auto model = [&](const std::vector<double>& v) -> calc::Result<std::vector<double>> {
        const calc::Result<Spectrum> s =
            Simulate({gold.Layer(v[0]), copper.Layer(v[1]), silicon.Layer(0, true)}, setup);
        if (!s) return calc::Error{s.error()};
        return s->total;
    };
    std::mt19937_64 random(7);
    const std::vector<double> measured = Noisy(model({120, 900}).value(), random);
    // The windows a user would set: the channels above 400 keV with counts in them, so that the
    // chi-square has its own distribution (empty channels between the peaks add nothing to it).
    std::vector<ChannelWindow> windows;
    for (int c = 100; c < setup.channels; ++c) {
        if (measured[static_cast<std::size_t>(c)] == 0) continue;
        if (!windows.empty() && windows.back().last == c) {
            ++windows.back().last;
        } else {
            windows.push_back({c, c + 1});
        }
    }
    const calc::Result<FitResult> fit =
        FitSpectrum(measured, windows, {{"gold", 84, 1, 1e5}, {"copper", 1170, 1, 1e5}}, model);
    ASSERT_TRUE(fit) << fit.error();
    EXPECT_NEAR(fit->values[0], 120, 2 * fit->uncertainties[0]);
    EXPECT_NEAR(fit->values[1], 900, 2 * fit->uncertainties[1]);
    EXPECT_LT(fit->uncertainties[0], 0.05 * 120);
    EXPECT_NEAR(fit->reducedChiSquare, 1, 0.3);
    EXPECT_NEAR(fit->correlation[0][1], fit->correlation[1][0], 1e-12);
    EXPECT_NEAR(fit->correlation[0][0], 1, 1e-12);
}

// The x of a SiO_x film on carbon, with the fluence, fitted from x = 2 to a spectrum of x = 1.8
// with Poisson noise: found within two of its uncertainties, the silicon's share of the atoms as x
// says, and the layer's atoms as they were. A ratio of an element the layer lacks, of a layer
// the sample lacks or of a layer of one element is refused by name.
TEST(Fit, FindsTheRatioOfAnElementInALayer) {
    static const Element silicon("qe/14-Si.qe", 14), carbon("qe/06-C.qe", 6);
    const auto film = [&](double x) {
        SampleLayer l = silicon.Layer(1500);
        l.name = "SiOx";
        l.elements = ElementsFromWeights({{14, 0.5}, {8, 0.5}});
        l.elements[0].atomFraction = 1 / (1 + x);
        l.elements[1].atomFraction = x / (1 + x);
        return l;
    };
    Experiment setup;
    setup.channels = 512;
    setup.calibration = Calibration{0, 4, 0};
    setup.ions = 2e13;
    const std::vector<SampleLayer> truth = {film(1.8), carbon.Layer(0, true)};
    std::mt19937_64 random(11);
    const std::vector<double> measured = Noisy(Simulate(truth, setup).value().total, random);
    const std::vector<std::string> names = {"ratio1:O", "fluence"};
    const calc::Result<SampleFit> fit =
        FitSample(measured, {{100, 512}}, names, {film(2.0), carbon.Layer(0, true)}, setup);
    ASSERT_TRUE(fit) << fit.error();
    EXPECT_NEAR(fit->fit.values[0], 1.8, 2 * fit->fit.uncertainties[0]);
    EXPECT_LT(fit->fit.uncertainties[0], 0.05);
    EXPECT_NEAR(fit->fit.values[1], 2e13, 2 * fit->fit.uncertainties[1]);
    EXPECT_EQ(fit->quantities[0].unit, "atoms/atom");
    EXPECT_NEAR(fit->sample[0].elements[0].atomFraction, 1 / (1 + fit->fit.values[0]), 1e-12);
    EXPECT_NEAR(fit->sample[0].elements[0].atomFraction + fit->sample[0].elements[1].atomFraction,
                1, 1e-12);
    EXPECT_EQ(fit->sample[0].arealDensityTfu, 1500);
    const struct {
        std::vector<std::string> names;
        const char* said;
    } refused[] = {
        {{"ratio1:Au"}, "has no 'Au'"},
        {{"ratio1:Xx"}, "has no 'Xx'"},
        {{"ratio3:O"}, "the sample has layers 1 to 2"},
        {{"ratio2:C"}, "no other element"},
        {{"ratio1O"}, "give ratioN:EL"},
    };
    for (const auto& r : refused) {
        const calc::Result<SampleFit> bad =
            FitSample(measured, {}, r.names, {film(2.0), carbon.Layer(0, true)}, setup);
        ASSERT_FALSE(bad) << r.said;
        EXPECT_NE(bad.error().find(r.said), std::string::npos) << bad.error();
    }
}

TEST(Fit, RefusesBadCountsAndWindows) {
    const auto flat = [](const std::vector<double>& v) -> calc::Result<std::vector<double>> {
        return std::vector<double>(10, v[0]);
    };
    const std::vector<double> counts(10, 5);
    struct Case {
        std::vector<double> measured;
        std::vector<ChannelWindow> windows;
        const char* said;
    };
    const Case cases[] = {
        {{1, 2, -1, 4, 5, 6, 7, 8, 9, 10}, {{0, 10}}, "channel 2: counts must be whole"},
        {{1, 2, 3.5, 4, 5, 6, 7, 8, 9, 10}, {{0, 10}}, "channel 2: counts must be whole"},
        {{1, 2, NAN, 4, 5, 6, 7, 8, 9, 10}, {{0, 10}}, "channel 2: counts must be whole"},
        {counts, {}, "no channel window"},
        {counts, {{4, 4}}, "is empty or outside"},
        {counts, {{8, 12}}, "is empty or outside"},
        {counts, {{0, 5}, {4, 8}}, "overlap at channel 4"},
        {counts, {{3, 4}}, "fewer than the parameters"},
    };
    for (const Case& c : cases) {
        const calc::Result<FitResult> fit =
            FitSpectrum(c.measured, c.windows, {{"level", 4}}, flat);
        ASSERT_FALSE(fit) << c.said;
        EXPECT_NE(fit.error().find(c.said), std::string::npos) << fit.error();
    }
    const calc::Result<FitResult> good = FitSpectrum(counts, {{0, 10}}, {{"level", 4}}, flat);
    ASSERT_TRUE(good) << good.error();
    EXPECT_NEAR(good->values[0], 5, 1e-6);  // the mean of the counts
    EXPECT_NEAR(good->uncertainties[0], std::sqrt(5.0 / 10), 1e-6);
}

}  // namespace
}  // namespace alpharange::ion_beam
