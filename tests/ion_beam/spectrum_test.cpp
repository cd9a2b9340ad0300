// The backscattering spectrum against the textbook's formulas computed here by other means: the
// surface edge K E0, a thin film's peak area Q Omega N t integral(sigma) / cos alpha, a thick
// target's surface height Q Omega sigma dE / ([epsilon] cos alpha); and against itself: a layer
// split in two, and no channel that is not a finite number whatever is switched off.
#include "ion_beam/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "tests/calc/built_tables.h"
#include "tests/ion_beam/element_layers.h"

namespace alpharange::ion_beam {
namespace {

using calc::testing::Built;

constexpr double Degree = std::numbers::pi / 180;
constexpr double GramsPerU = 1.66053906660e-24;

using testing::ElementLayer;
using testing::Gold;
using testing::Silicon;

double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

const Partial& PartialNamed(const Spectrum& s, const std::string& name) {
    for (const Partial& p : s.partials) {
        if (p.name == name) return p;
    }
    ADD_FAILURE() << "no partial " << name;
    return s.partials.front();
}

TEST(Spectrum, SurfaceEdgeIsKE0) {
    Experiment setup;
    const std::vector<SampleLayer> sample{Gold().Layer(500), Silicon().Layer(0, true)};
    const Result<Spectrum> s = Simulate(sample, setup);
    ASSERT_TRUE(s) << s.error();
    const double k = KinematicFactor(4.002603254, 196.966552, 170 * Degree).k[0];
    ASSERT_FALSE(s->edges.empty());
    EXPECT_EQ(s->edges[0].isotope, "Au-197");
    EXPECT_DOUBLE_EQ(s->edges[0].energyKeV, k * 2000);
    // Silicon's edge lies below its surface value by the gold above it.
    for (const Edge& e : s->edges) {
        if (e.isotope != "Si-28") continue;
        EXPECT_EQ(e.layer, 2);
        EXPECT_LT(e.energyKeV, e.kinematicFactor * 2000 - 20);
    }
}

// A 100 nm gold film: its counts are Q Omega N t / cos alpha times the mean of sigma over the
// energies the beam has in the film (a midpoint sum of 4000 steps here), with and without
// straggling and resolution, at normal and tilted incidence.
TEST(Spectrum, ThinFilmAreaIsTheIntegratedCrossSection) {
    const double tfu = 590.7;  // 100 nm at 19.32 g/cm3
    const calc::Table& t = Gold().table;
    const double m = 196.966552 * GramsPerU;
    struct Case {
        double alphaDeg, resolution;
        bool straggling;
    };
    for (const Case c : {Case{0, 15, true}, Case{0, 0, false}, Case{45, 12, true}}) {
        Experiment setup;
        setup.alphaDeg = c.alphaDeg;
        setup.resolutionFwhmKeV = c.resolution;
        setup.straggling = c.straggling;
        setup.ions = 1e12;
        setup.channels = 1200;
        const Result<Spectrum> s = Simulate({Gold().Layer(tfu)}, setup);
        ASSERT_TRUE(s) << s.error();
        const double cosAlpha = std::cos(c.alphaDeg * Degree);
        const double path = tfu * 1e15 * m / cosAlpha;  // g/cm2 along the beam
        const double k = KinematicFactor(4.002603254, 196.966552, 170 * Degree).k[0];
        const Collision gold{2, 4.002603254, 79, 196.966552};
        const int steps = 4000;
        double mean = 0;
        for (int i = 0; i < steps; ++i) {
            const double e =
                calc::EnergyForRangeUnchecked(t, calc::RangeAt(t, 2.0) - path * (i + 0.5) / steps);
            mean += RutherfordMbPerSr(gold, e, 170 * Degree, k) * 1e-27 *
                    ScreeningFactor(Screening::Andersen, gold, e, 170 * Degree, k) / steps;
        }
        const double expected = 1e12 * 1e-3 * tfu * 1e15 * mean / cosAlpha;
        EXPECT_NEAR(Sum(PartialNamed(*s, "Au").counts) / expected, 1, 5e-4)
            << "alpha " << c.alphaDeg << ", resolution " << c.resolution;
        EXPECT_NEAR(Sum(s->total) / expected, 1, 5e-4);
    }
}

// Thick gold: the first whole channel below the edge holds H = Q Omega sigma(E0) dE / ([eps]
// cos alpha), [eps] = K eps(E0) / cos alpha + eps(K E0) / cos beta, eps the stopping per atom.
TEST(Spectrum, ThickTargetSurfaceHeight) {
    const calc::Table& t = Gold().table;
    for (const double alphaDeg : {0.0, 30.0}) {
        Experiment setup;
        setup.alphaDeg = alphaDeg;
        setup.resolutionFwhmKeV = 0;
        setup.straggling = false;
        setup.calibration.slopeKeVPerChannel = 1;
        setup.channels = 2000;
        const Result<Spectrum> s = Simulate({Gold().Layer(0, true)}, setup);
        ASSERT_TRUE(s) << s.error();
        const double theta = 170 * Degree, alpha = alphaDeg * Degree;
        const double beta = std::numbers::pi - theta - alpha;
        const double k = KinematicFactor(4.002603254, 196.966552, theta).k[0];
        const double m = 196.966552 * GramsPerU;
        const auto eps = [&](double e) { return calc::StoppingPowerAt(t, 3, e) * m; };
        const double stoppingFactor =
            k * eps(2.0) / std::cos(alpha) + eps(k * 2.0) / std::cos(beta);  // MeV cm2
        const Collision gold{2, 4.002603254, 79, 196.966552};
        const double sigma = RutherfordMbPerSr(gold, 2.0, theta, k) * 1e-27 *
                             ScreeningFactor(Screening::Andersen, gold, 2.0, theta, k);
        const double height =
            setup.ions * 1e-3 * sigma * 0.001 / (stoppingFactor * std::cos(alpha));
        const int edge = static_cast<int>(std::floor(k * 2000));  // the channel of K E0
        EXPECT_NEAR(s->total[static_cast<std::size_t>(edge - 2)] / height, 1, 5e-3)
            << "alpha " << alphaDeg;
    }
}

// A layer cut into two equal layers gives the same spectrum; nothing is a NaN with straggling and
// resolution switched off.
TEST(Spectrum, ALayerSplitInTwoGivesTheSameSpectrum) {
    for (const bool straggling : {true, false}) {
        Experiment setup;
        setup.straggling = straggling;
        setup.resolutionFwhmKeV = straggling ? 15 : 0;
        const Result<Spectrum> whole =
            Simulate({Gold().Layer(400), Silicon().Layer(0, true)}, setup);
        const Result<Spectrum> split =
            Simulate({Gold().Layer(200), Gold().Layer(200), Silicon().Layer(0, true)}, setup);
        ASSERT_TRUE(whole && split);
        const double peak = *std::max_element(whole->total.begin(), whole->total.end());
        double worst = 0;
        for (std::size_t c = 0; c < whole->total.size(); ++c) {
            ASSERT_TRUE(std::isfinite(whole->total[c]) && std::isfinite(split->total[c])) << c;
            worst = std::max(worst, std::fabs(whole->total[c] - split->total[c]) / peak);
        }
        EXPECT_LT(worst, 1e-3) << "straggling " << straggling;
        EXPECT_NEAR(Sum(split->total) / Sum(whole->total), 1, 1e-4);
    }
}

// The back edge of a silicon film is smoothed by the straggling of the way in (carried through
// the collision as K^2 times its variance), the way out and the detector: its 16 % to 84 % width
// is that of the same film without straggling seen by a detector of the deviation computed here
// from the straggling over the table directly.
TEST(Spectrum, BackEdgeWidthIsTheStragglingOfBothPaths) {
    const ElementLayer& si = Silicon();
    const double tfu = 10000;  // 2 um
    const double mass = tfu * 1e15 * NaturalMassU(14) * GramsPerU;
    const double k = KinematicFactor(4.002603254, 27.9769265, 170 * Degree).k[0];
    const double beta = 10 * Degree;
    const double eBack =
        calc::EnergyForRangeUnchecked(si.table, calc::RangeAt(si.table, 2.0) - mass);
    const double varIn = si.straggling.ExitVarianceMeV2(2.0, 0, eBack);
    const double eAfter = k * eBack;
    const double eOut = calc::EnergyForRangeUnchecked(
        si.table, calc::RangeAt(si.table, eAfter) - mass / std::cos(beta));
    const double varOut = si.straggling.ExitVarianceMeV2(eAfter, k * k * varIn, eOut);
    const double fwhm = 2.3548200450309493;
    const double detector = 10 / fwhm / 1000;
    const double sigmaKeV = 1000 * std::sqrt(varOut + detector * detector);

    // The width between the 84 % and 16 % points of the back edge, the height taken 4 deviations
    // inside it.
    const auto width = [&](bool straggling, double resolutionFwhmKeV) {
        Experiment setup;
        setup.straggling = straggling;
        setup.resolutionFwhmKeV = resolutionFwhmKeV;
        setup.calibration.slopeKeVPerChannel = 0.5;
        setup.channels = 4000;
        const Result<Spectrum> s = Simulate({si.Layer(tfu)}, setup);
        EXPECT_TRUE(s) << s.error();
        const auto& c = PartialNamed(*s, "Si-28").counts;
        const auto energyOf = [&](std::size_t ch) { return s->edgesKeV[ch] + 0.25; };
        std::size_t inside = 0;
        while (energyOf(inside) < 1000 * eOut + 4 * sigmaKeV) ++inside;
        const double h = c[inside];
        const auto crossing = [&](double level) {
            std::size_t ch = inside;
            while (ch > 0 && c[ch] > level * h) --ch;
            const double f = (level * h - c[ch]) / (c[ch + 1] - c[ch]);
            return energyOf(ch) + f * (energyOf(ch + 1) - energyOf(ch));
        };
        return crossing(0.8413) - crossing(0.1587);
    };
    EXPECT_GT(sigmaKeV, 1.5 * 10 / fwhm);  // the straggling is most of the width
    EXPECT_NEAR(width(true, 10) / width(false, sigmaKeV * fwhm), 1, 0.01)
        << "deviation " << sigmaKeV << " keV";
}

TEST(Spectrum, RefusesWhatCannotBeMeasured) {
    const std::vector<SampleLayer> sample{Gold().Layer(100)};
    struct Case {
        void (*change)(Experiment&);
        const char* said;
    };
    const Case cases[] = {
        {[](Experiment& s) { s.thetaDeg = 90; }, "above 90 and below 180 degrees"},
        {[](Experiment& s) { s.alphaDeg = 90; }, "incidence angle"},
        {[](Experiment& s) {
             s.geometry = Geometry::General;
             s.thetaDeg = 100;
             s.alphaDeg = 60;
             s.phiDeg = 180;
         },
         "the exit angle is 140"},
        {[](Experiment& s) { s.calibration.offsetKeV = -10; }, "channel 0 to a negative energy"},
        {[](Experiment& s) { s.calibration.quadraticKeV = -0.01; }, "does not rise at channel"},
        {[](Experiment& s) { s.energyMeV = NAN; }, "beam energy"},
        {[](Experiment& s) { s.ionMassNumber = 5; }, "give 3 or 4"},
    };
    for (const Case& c : cases) {
        Experiment setup;
        c.change(setup);
        const Result<Spectrum> s = Simulate(sample, setup);
        ASSERT_FALSE(s) << c.said;
        EXPECT_NE(s.error().find(c.said), std::string::npos) << s.error();
    }
    SampleLayer none = Gold().Layer(100);
    none.elements.clear();
    EXPECT_NE(Simulate({none}, Experiment{}).error().find("layer 1 (GOLD) states no composition"),
              std::string::npos);
    EXPECT_NE(Simulate({Gold().Layer(0, true), Gold().Layer(10)}, Experiment{})
                  .error()
                  .find("is a substrate but not the last layer"),
              std::string::npos);
    EXPECT_FALSE(Simulate({}, Experiment{}));
}

}  // namespace
}  // namespace alpharange::ion_beam
