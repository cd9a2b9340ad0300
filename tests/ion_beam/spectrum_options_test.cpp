// The options of a spectrum against hand computations: Bragg's rule moves a film's energy width
// by its ratio of stopping factors; a fixed isotope puts the element's edge at its own K E0 and
// none at the others'; a resolution per element or per energy, and the spread of scattering
// angles, widen each thin film's peak to the width they state; first-order pile-up keeps the ions
// and their energy and puts the sum peak at twice the peak's energy.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "calc/columns.h"
#include "calc/table_catalogue.h"
#include "ion_beam/bragg_stopping.h"
#include "ion_beam/isotope_choice.h"
#include "ion_beam/pile_up.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "tests/ion_beam/built_workspace.h"

namespace alpharange::ion_beam {
namespace {

constexpr double Degree = std::numbers::pi / 180;
constexpr double He4 = 4.002603254;

using testing::BuiltTables;

Sample SampleOf(calc::Workspace& tables, const std::vector<std::string>& words,
                StoppingRule rule = StoppingRule::Own) {
    const calc::Result<std::vector<SampleEntry>> entries = ParseSampleWords(words);
    EXPECT_TRUE(entries) << entries.error();
    calc::Result<Sample> sample = MakeSample(tables, *entries, nullptr, rule);
    EXPECT_TRUE(sample) << sample.error();
    return std::move(sample).value();
}

const Partial& PartialNamed(const Spectrum& s, const std::string& name) {
    for (const Partial& p : s.partials)
        if (p.name == name) return p;
    ADD_FAILURE() << "no partial " << name;
    return s.partials.front();
}

double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// The full width at half maximum of a single peak, keV, by linear interpolation between channels.
double Fwhm(const std::vector<double>& counts, const std::vector<double>& edges) {
    const std::size_t top =
        static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    const double half = counts[top] / 2;
    const auto centre = [&](std::size_t c) { return 0.5 * (edges[c] + edges[c + 1]); };
    std::size_t lo = top, hi = top;
    while (lo > 0 && counts[lo - 1] > half) --lo;
    while (hi + 1 < counts.size() && counts[hi + 1] > half) ++hi;
    const double left = centre(lo - 1) + (half - counts[lo - 1]) / (counts[lo] - counts[lo - 1]) *
                                             (centre(lo) - centre(lo - 1));
    const double right = centre(hi) + (counts[hi] - half) / (counts[hi] - counts[hi + 1]) *
                                          (centre(hi + 1) - centre(hi));
    return right - left;
}

// The stopping factor [S] = K S(E0) / cos(alpha) + S(K E0) / cos(beta) of a film's surface, per
// gram, from a stopping function of energy.
template <class Stopping>
double StoppingFactor(double k, double e0, Stopping stopping) {
    return k * stopping(e0) + stopping(k * e0) / std::cos(10 * Degree);
}

TEST(SpectrumOptions, BraggsRuleScalesTheFilmWidthByItsStoppingFactor) {
    calc::Workspace tables = BuiltTables();
    const std::vector<std::string> words{"Silicon dioxide", "100tfu"};
    const Experiment setup;  // 2 MeV, 170 degrees, IBM: beta 10 degrees
    double width[2] = {0, 0};
    for (const StoppingRule rule : {StoppingRule::Own, StoppingRule::Bragg}) {
        const Sample sample = SampleOf(tables, words, rule);
        const Result<Spectrum> s = Simulate(sample.layers, setup);
        ASSERT_TRUE(s) << s.error();
        for (const Edge& e : s->edges)
            if (e.isotope == "Si-28")
                width[rule == StoppingRule::Bragg] =
                    e.depthScale.front().energyKeV - e.depthScale.back().energyKeV;
    }
    const double k = KinematicFactor(He4, 27.9769265, 170 * Degree).k[0];
    const calc::Table& own = *tables.Load("Silicon dioxide", std::nullopt).value();
    const calc::Table& si = *tables.Load("14-Si.qe", std::nullopt).value();
    const calc::Table& o = *tables.Load("08-O.qe", std::nullopt).value();
    const double wSi = 28.0855 / (28.0855 + 2 * 15.9994);
    const auto bragg = [&](double e) {
        return wSi * calc::StoppingPowerAt(si, 3, e) + (1 - wSi) * calc::StoppingPowerAt(o, 3, e);
    };
    const auto ownStopping = [&](double e) { return calc::StoppingPowerAt(own, 3, e); };
    const double expected = StoppingFactor(k, 2, bragg) / StoppingFactor(k, 2, ownStopping);
    EXPECT_GT(std::fabs(expected - 1), 0.02);  // the two rules differ here by per cents
    EXPECT_NEAR(width[1] / width[0], expected, 1e-3 * expected);
}

// Hafnium has no table: Bragg's rule takes the model's estimate of it and says so with its
// expected error; gold's own table needs no note.
TEST(SpectrumOptions, AnEstimatedElementIsComputedAndNoted) {
    calc::Workspace tables = BuiltTables();
    std::string origin;
    const calc::Result<std::shared_ptr<const calc::Table>> hafnium =
        ElementTable(tables, 72, &origin);
    ASSERT_TRUE(hafnium) << hafnium.error();
    EXPECT_EQ(origin, "computed by the model");
    ASSERT_TRUE(ElementTable(tables, 79, &origin));
    EXPECT_EQ(origin, "table 79-Au.qe");
    // Bragg's rule over hafnium's estimate says so; over gold's and oxygen's own tables not
    const auto notesOf = [&](const std::vector<std::string>& words) {
        std::vector<std::string> notes;
        EXPECT_TRUE(
            MakeSample(tables, ParseSampleWords(words).value(), &notes, StoppingRule::Bragg));
        return notes;
    };
    const std::vector<std::string> notes = notesOf({"HfO2@9.68", "10nm"});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("Hf has no table of its own"), std::string::npos) << notes[0];
    EXPECT_TRUE(notesOf({"gold", "10nm", "Silicon dioxide", "10nm"}).empty());
}

TEST(SpectrumOptions, AFixedIsotopeHasTheOnlyEdgeOfItsElement) {
    calc::Workspace tables = BuiltTables();
    const Sample sample = SampleOf(tables, {"Silicon dioxide[18O]", "300tfu"});
    const Result<Spectrum> s = Simulate(sample.layers, Experiment{});
    ASSERT_TRUE(s) << s.error();
    const Isotope o18 = FindIsotope(8, 18).value();
    const double k18 = KinematicFactor(He4, o18.massU, 170 * Degree).k[0];
    const double k16 = KinematicFactor(He4, FindIsotope(8, 16)->massU, 170 * Degree).k[0];
    int oxygenEdges = 0;
    for (const Edge& e : s->edges) {
        if (e.isotope.rfind("O-", 0) != 0) continue;
        ++oxygenEdges;
        EXPECT_EQ(e.isotope, "O-18");
        EXPECT_DOUBLE_EQ(e.energyKeV, k18 * 2000);
    }
    EXPECT_EQ(oxygenEdges, 1);
    const Partial& oxygen = PartialNamed(*s, "O");
    EXPECT_EQ(Sum(oxygen.counts), Sum(PartialNamed(*s, "O-18").counts));
    // nothing within two resolutions of 16O's edge, and the signal just below 18O's
    const auto countsAt = [&](double keV) {
        return oxygen.counts[static_cast<std::size_t>(ChannelAt(Experiment{}.calibration, keV))];
    };
    EXPECT_LT(countsAt(k16 * 2000), 1e-6 * countsAt(k18 * 2000 - 10));
    EXPECT_GT(countsAt(k18 * 2000 - 10), 1);
    // the atoms per area are those asked for: the mass path is of the natural material
    EXPECT_DOUBLE_EQ(sample.layers[0].MassThickness(),
                     SampleOf(tables, {"Silicon dioxide", "300tfu"}).layers[0].MassThickness());
}

TEST(SpectrumOptions, IsotopesAreReadOrRefusedByName) {
    struct Case {
        const char* word;
        const char* material;  // "" when refused
        const char* says;
    };
    for (const Case& c : {Case{"Silicon dioxide[18O]", "Silicon dioxide", ""},
                          Case{"BN@2.1[10B,N-15]", "BN@2.1", ""}, Case{"odd[name", "odd[name", ""},
                          Case{"carbon[14C]", "", "'14C': C has the stable isotopes 12, 13"},
                          Case{"gold[18Xx]", "", "'18Xx': give an isotope as its mass number"},
                          Case{"x[]", "", "name the isotopes in the brackets"},
                          Case{"x[18O,O-17]", "", "O is fixed twice"}}) {
        SCOPED_TRACE(c.word);
        const calc::Result<IsotopeChoice> r = SplitIsotopes(c.word);
        if (*c.material == '\0') {
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
        } else {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r->material, c.material);
        }
    }
    calc::Workspace tables = BuiltTables();
    const calc::Result<Sample> gold =
        MakeSample(tables, ParseSampleWords({{"gold[18O]", "10nm"}}).value());
    ASSERT_FALSE(gold);
    EXPECT_NE(gold.error().find("O-18 is fixed, but the layer has no O"), std::string::npos)
        << gold.error();
}

// Thin films of gold over silicon, without straggling: each peak is as wide as the resolution
// its element's signal is given, at the energy it is detected at.
TEST(SpectrumOptions, ResolutionPerElementAndPerEnergyWidensOnlyItsPeaks) {
    calc::Workspace tables = BuiltTables();
    const Sample sample = SampleOf(tables, {"gold", "10tfu", "silicon", "20tfu"});
    const double auKeV = KinematicFactor(He4, 196.966552, 170 * Degree).k[0] * 2000;
    const double siKeV = 1129;  // 28Si's edge beneath the thin gold
    struct Case {
        std::vector<ElementResolution> byElement;
        double perMeV;
        double gold, silicon;  // keV FWHM expected
    };
    Experiment plain;
    plain.straggling = false;
    const Result<Spectrum> reference = Simulate(sample.layers, plain);
    ASSERT_TRUE(reference);
    for (const Case& c :
         {Case{{}, 0, 15, 15}, Case{{{79, 30}}, 0, 30, 15}, Case{{{14, 25}}, 0, 15, 25},
          Case{{}, 10, 15 + 10 * auKeV / 1000, 15 + 10 * siKeV / 1000}}) {
        Experiment e = plain;
        e.elementResolutions = c.byElement;
        e.resolutionKeVPerMeV = c.perMeV;
        const Result<Spectrum> s = Simulate(sample.layers, e);
        ASSERT_TRUE(s) << s.error();
        EXPECT_NEAR(Fwhm(PartialNamed(*s, "Au").counts, s->edgesKeV), c.gold, 0.02 * c.gold);
        EXPECT_NEAR(Fwhm(PartialNamed(*s, "Si").counts, s->edgesKeV), c.silicon, 0.03 * c.silicon);
        // what is not widened is the same to the last bit
        for (const char* name : {"Au", "Si"}) {
            const bool same = (c.gold == 15 && std::string(name) == "Au") ||
                              (c.silicon == 15 && std::string(name) == "Si");
            if (same) {
                EXPECT_EQ(PartialNamed(*s, name).counts, PartialNamed(*reference, name).counts);
            }
        }
    }
}

// A thin silicon film at 120 degrees, where K changes fast with the angle: a 10 mm detector at
// 60 mm and a 2 mm spot add E0 dK/dtheta sigma_theta in quadrature to the detector's width.
TEST(SpectrumOptions, GeometricSpreadAddsTheKinematicWidth) {
    calc::Workspace tables = BuiltTables();
    const Sample sample = SampleOf(tables, {"silicon", "50tfu"});
    Experiment e;
    e.thetaDeg = 120;
    e.straggling = false;
    e.detectorDiameterMm = 10;
    e.detectorDistanceMm = 60;
    e.beamSpotMm = 2;
    const double beta = 60 * Degree;
    const double sigmaTheta = std::hypot(10.0 / (4 * 60), 2 * std::cos(beta) / (4 * 60));
    EXPECT_DOUBLE_EQ(GeometricAngleDeviation(e), sigmaTheta);
    const double m = 27.9769265, h = 1e-5;
    const double dK = (KinematicFactor(He4, m, 120 * Degree + h).k[0] -
                       KinematicFactor(He4, m, 120 * Degree - h).k[0]) /
                      (2 * h);
    const double geometricFwhm = 2.3548200450309493 * 2000 * std::fabs(dK) * sigmaTheta;
    EXPECT_GT(geometricFwhm, 15);  // the test is of a width that matters
    const Result<Spectrum> s = Simulate(sample.layers, e);
    ASSERT_TRUE(s) << s.error();
    const double expected = std::hypot(15.0, geometricFwhm);
    EXPECT_NEAR(Fwhm(PartialNamed(*s, "Si-28").counts, s->edgesKeV), expected, 0.02 * expected);
}

TEST(SpectrumOptions, PileUpKeepsTheIonsAndPutsTheSumAtTwiceThePeak) {
    calc::Workspace tables = BuiltTables();
    const Sample sample = SampleOf(tables, {"gold", "100tfu"});
    Experiment e;
    e.energyMeV = 1;
    const Result<Spectrum> single = Simulate(sample.layers, e);
    e.countRate = 20000;
    e.pulsePairTimeUs = 2;
    const Result<Spectrum> piled = Simulate(sample.layers, e);
    ASSERT_TRUE(single && piled);
    const double p = -std::expm1(-0.04), n = Sum(single->total);
    const std::vector<double>& sums = PartialNamed(*piled, "pile-up").counts;
    EXPECT_NEAR(Sum(sums), p * n, 1e-9 * n);
    EXPECT_NEAR(Sum(piled->total), (1 - p) * n, 1e-9 * n);
    // ions: each summed count is two; energy: the first moment is kept
    EXPECT_NEAR(Sum(piled->total) + Sum(sums), n, 1e-9 * n);
    const auto moment = [&](const std::vector<double>& counts) {
        double m = 0;
        for (std::size_t c = 0; c < counts.size(); ++c)
            m += counts[c] * 0.5 * (piled->edgesKeV[c] + piled->edgesKeV[c + 1]);
        return m;
    };
    EXPECT_NEAR(moment(piled->total) / moment(single->total), 1, 1e-4);
    const auto peak = [&](const std::vector<double>& counts) {
        return static_cast<double>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    };
    EXPECT_NEAR(peak(sums) + 0.5, 2 * (peak(single->total) + 0.5), 1.0);
    // the partials are the singles, and with the sums they make the total
    const std::vector<double>& gold = PartialNamed(*piled, "Au").counts;
    for (std::size_t c = 0; c < sums.size(); ++c) {
        EXPECT_DOUBLE_EQ(piled->total[c], single->total[c] * (1 - 2 * p) + sums[c]);
        EXPECT_DOUBLE_EQ(gold[c], PartialNamed(*single, "Au").counts[c] * (1 - 2 * p));
        EXPECT_NEAR(gold[c] + sums[c], piled->total[c], 1e-12 * n);
    }
}

}  // namespace
}  // namespace alpharange::ion_beam
