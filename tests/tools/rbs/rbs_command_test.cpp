// The alpharange-rbs command run as a program: its CSV is the library's spectrum of the same
// sample bit for bit, a fit of a spectrum with Poisson noise finds the thickness within two of its
// stated uncertainties, and each refusal is one line with its exit code and nothing written.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calc/table_catalogue.h"
#include "calc/workspace.h"
#include "ion_beam/monte_carlo_spectrum.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "tests/ion_beam/built_workspace.h"
#include "tests/tools/command_run.h"

namespace fs = std::filesystem;

namespace {

using namespace alpharange;
using alpharange::testing::CommandRun;

fs::path TestDir() {
    const fs::path dir = alpharange::testing::TestFolder("alpharange_rbs_");
    fs::create_directories(dir);
    return dir;
}

class RbsCommand : public ::testing::Test {
  protected:
    void TearDown() override { fs::remove_all(TestDir()); }
};

// Runs the command with args (shell words) in the built tables' folder.
CommandRun Rbs(const std::string& args) {
    return alpharange::testing::RunShell("cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) +
                                             "' && '" + ALPHARANGE_RBS_TOOL + "' " + args +
                                             " </dev/null",
                                         TestDir() / "run");
}

// The sample of words over the built tables, as the library makes it.
ion_beam::Sample SampleOf(calc::Workspace& tables, const std::vector<std::string>& words) {
    const calc::Result<std::vector<ion_beam::SampleEntry>> entries =
        ion_beam::ParseSampleWords(words);
    EXPECT_TRUE(entries) << entries.error();
    calc::Result<ion_beam::Sample> sample = ion_beam::MakeSample(tables, *entries);
    EXPECT_TRUE(sample) << sample.error();
    return std::move(sample).value();
}

using ion_beam::testing::BuiltTables;

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    out.push_back(field);
    return out;
}

double Read(const std::string& field) {
    double v = NAN;
    std::from_chars(field.data(), field.data() + field.size(), v);
    return v;
}

TEST_F(RbsCommand, CsvIsTheLibrarysSpectrumBitForBit) {
    const std::vector<std::string> words{"gold",   "50nm",    "copper",   "80",
                                         "ug/cm2", "silicon", "substrate"};
    ion_beam::Experiment e;
    e.alphaDeg = 10;
    e.thetaDeg = 165;
    e.resolutionFwhmKeV = 12;
    e.calibration = {20, 1.9, 2e-5};
    e.channels = 1100;
    e.energyMeV = 2.2;
    e.ions = 5e12;
    std::string args = "simulate";
    for (const std::string& w : words) args += " " + w;
    const CommandRun run =
        Rbs(args +
            " --alpha 10 --theta 165 --resolution 12 --offset 20 --slope 1.9 "
            "--quadratic 2e-5 --channels 1100 --energy 2200keV --ions 5e12 --csv");
    ASSERT_EQ(run.code, 0) << run.err;
    calc::Workspace tables = BuiltTables();
    const ion_beam::Sample sample = SampleOf(tables, words);
    const calc::Result<ion_beam::Spectrum> direct = ion_beam::Simulate(sample.layers, e);
    ASSERT_TRUE(direct) << direct.error();

    std::istringstream csv(run.out);
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "# stopping: own (each layer's own table)");
    std::getline(csv, line);
    std::vector<std::string> header{"channel", "energy_low_keV", "energy_high_keV", "total"};
    for (const ion_beam::Partial& p : direct->partials) header.push_back(p.name);
    ASSERT_EQ(Split(line), header);
    std::size_t c = 0;
    for (; std::getline(csv, line); ++c) {
        ASSERT_LT(c, direct->total.size());
        const std::vector<std::string> f = Split(line);
        ASSERT_EQ(f.size(), header.size()) << line;
        EXPECT_EQ(f[0], std::to_string(c));
        EXPECT_EQ(Read(f[1]), direct->edgesKeV[c]) << line;
        EXPECT_EQ(Read(f[2]), direct->edgesKeV[c + 1]) << line;
        EXPECT_EQ(Read(f[3]), direct->total[c]) << line;
        for (std::size_t p = 0; p < direct->partials.size(); ++p)
            EXPECT_EQ(Read(f[4 + p]), direct->partials[p].counts[c]) << header[4 + p] << " " << c;
    }
    EXPECT_EQ(c, direct->total.size());
    double counts = 0;
    for (const double v : direct->total) counts += v;
    EXPECT_GT(counts, 1000);  // the comparison is of a spectrum, not of zeros
}

// Every output says which stopping it stands on.
TEST_F(RbsCommand, OutputsNameTheStopping) {
    const std::string sim = "simulate 'Silicon dioxide' 100nm silicon substrate --stopping bragg";
    const CommandRun text = Rbs(sim), csv = Rbs(sim + " --csv"), json = Rbs(sim + " --json");
    for (const CommandRun* r : {&text, &csv, &json}) ASSERT_EQ(r->code, 0) << r->err;
    EXPECT_NE(text.out.find("\nStopping: Bragg's rule (the elements' tables, weighted by atoms)"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(csv.out.rfind("# stopping: bragg (Bragg's rule", 0), 0u) << csv.out.substr(0, 200);
    EXPECT_NE(json.out.find("\"stopping\": \"bragg\""), std::string::npos);
    EXPECT_NE(json.out.find("\"depth_scale\": [{\"depth_1e15_at_cm2\": 0,"), std::string::npos);
}

TEST_F(RbsCommand, FitOfANoisySpectrumFindsTheThickness) {
    const double truth = 300;  // 1e15 atoms/cm2 of gold
    calc::Workspace tables = BuiltTables();
    ion_beam::Sample sample = SampleOf(tables, {"gold", "300tfu", "silicon", "substrate"});
    ion_beam::Experiment e;
    e.channels = 600;
    e.calibration = {200, 3, 0};
    e.ions = 2e13;
    const calc::Result<ion_beam::Spectrum> expected = ion_beam::Simulate(sample.layers, e);
    ASSERT_TRUE(expected);
    std::mt19937_64 random(7);
    const fs::path measured = TestDir() / "measured.csv";
    {
        std::ofstream out(measured);
        out << "# channel, counts\n";
        for (std::size_t c = 0; c < expected->total.size(); ++c) {
            std::poisson_distribution<long> n(std::max(expected->total[c], 1e-300));
            out << c << "," << n(random) << "\n";
        }
    }
    const CommandRun run =
        Rbs("fit '" + measured.string() +
            "' gold 400tfu silicon substrate --offset 200 --slope 3 --ions 1.5e13 "
            "--fit thickness1,fluence --window 100:300 --window 300:450,450:600 --json");
    ASSERT_EQ(run.code, 0) << run.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        run.out, m,
        std::regex("\"name\": \"thickness1\".*?\"value\": ([-0-9.e+]+), \"uncertainty\": "
                   "([-0-9.e+]+)")))
        << run.out.substr(0, 400);
    const double value = std::stod(m[1]), sigma = std::stod(m[2]);
    EXPECT_GT(sigma, 0.1);
    EXPECT_LT(sigma, 10);
    EXPECT_LT(std::fabs(value - truth), 2 * sigma) << value << " +- " << sigma;
    // every window counts, each --window and each after a comma
    EXPECT_NE(run.out.find("\"fitted_channels\": 500,"), std::string::npos);
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex("\"reduced_chi_square\": ([0-9.e+-]+)")));
    // the channels above gold's edge hold almost nothing, and add almost nothing to chi-square
    EXPECT_LT(std::stod(m[1]), 1.3);
}

// simulate --idf writes a file that fit reads whole: its layers, its experiment (here the
// starting values 30 % off) and, once counted, its spectrum; the fit finds the thickness.
TEST_F(RbsCommand, AnIdfFileRoundTripsThroughAFit) {
    const fs::path dir = TestDir();
    const std::string written = (dir / "simulated.idf").string();
    const CommandRun simulated =
        Rbs("simulate gold 300tfu silicon substrate --channels 600 --offset 200 --slope 3 "
            "--ions 2e13 --idf '" +
            written + "'");
    ASSERT_EQ(simulated.code, 0) << simulated.err;
    std::ifstream in(written);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t open = text.find("<y units=\"counts\">") + 19, close = text.find("</y>");
    ASSERT_LT(open, close);
    std::istringstream expected(text.substr(open, close - open));
    std::mt19937_64 random(11);
    std::string counts;
    for (double y; expected >> y;)
        counts +=
            std::to_string(std::poisson_distribution<long>(std::max(y, 1e-300))(random)) + " ";
    text.replace(open, close - open, counts);
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{">300<", ">400<"}, {">2e+13<", ">1.4e+13<"}}) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    }
    std::ofstream(dir / "measured.idf") << text;
    const CommandRun fit = Rbs("fit '" + (dir / "measured.idf").string() +
                               "' --fit thickness1,fluence --window 100:600 --json");
    ASSERT_EQ(fit.code, 0) << fit.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        fit.out, m,
        std::regex("\"name\": \"thickness1\".*?\"value\": ([-0-9.e+]+), \"uncertainty\": "
                   "([-0-9.e+]+)")));
    EXPECT_LT(std::fabs(std::stod(m[1]) - 300), 2 * std::stod(m[2])) << m[1] << " +- " << m[2];
    EXPECT_NE(fit.out.find("\"offset_keV\": 200"), std::string::npos);  // the file's calibration
}

TEST_F(RbsCommand, RefusalsAreOneLineWithTheirCode) {
    const fs::path dir = TestDir();
    {
        std::ifstream in(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/qec/Water, liquid.qec");
        std::ofstream out(dir / "bare.qec");
        int n = 0;
        for (std::string l; std::getline(in, l); ++n)
            out << (n == 2 ? "no composition here" : l) << "\n";
    }
    std::ofstream(dir / "text.txt") << "12\nabc\n";
    std::ofstream(dir / "negative.txt") << "0,3\n1,-4\n";
    std::ofstream(dir / "fraction.txt") << "3\n4.5\n";
    std::ofstream(dir / "three.txt") << "3\n4\n5\n6\n7\n8\n";
    {
        std::ofstream deep(dir / "deep.idf");
        for (int k = 0; k < 100; ++k) deep << "<idf>";
    }
    std::ofstream(dir / "fractional.idf")
        << "<idf><spectra><spectrum><data><simpledata><y>1 2.5</y></simpledata></data>"
           "</spectrum></spectra></idf>";
    std::ofstream(dir / "target.idf") << "kept";
    fs::create_symlink(dir / "target.idf", dir / "link.idf");
    const std::string d = "'" + dir.string() + "/";
    const std::string sim = "simulate gold 10nm silicon substrate";
    const std::string fit = "fit " + d + "three.txt' gold 10nm --fit thickness1";
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {sim + " --theta 90", 1, "a backscattering angle lies above 90 and below 180 degrees"},
        {sim + " --theta 180", 1, "a backscattering angle lies above 90"},
        {sim + " --alpha 90", 1, "the incidence angle must be from 0 to below 90 degrees"},
        {sim + " --geometry general --phi 180 --theta 100 --alpha 30", 1, "the exit angle is"},
        {sim + " --energy 5000MeV", 1, "layer 1 (gold): 5000 MeV is outside the table"},
        {sim + " --energy 2", 0, ""},
        {sim + " --energy fast", 2, "--energy: "},
        {"simulate " + d + "bare.qec' 100tfu", 1, "states no composition"},
        {sim + " --offset -100", 1, "the calibration maps channel 0 to a negative energy"},
        {sim + " --ion he5", 2, "--ion 'he5': give he4 or he3"},
        {sim + " --geometry sideways", 2, "--geometry 'sideways'"},
        {sim + " --screening thomas", 2, "--screening 'thomas'"},
        {sim + " --channels 0", 1, "--channels '0'"},
        {sim + " --csv --json", 2, "not both"},
        {sim + " --phi 10", 2, "--phi belongs to --geometry general"},
        {sim + " --fit thickness1", 2, "--fit belongs to fit"},
        {sim + " --theta 1,5", 2, "use a decimal point"},
        {"simulate nosuchthing 5nm", 2, "layer 1 (nosuchthing)"},
        {"simulate gold 5", 2, "layer 1: 5: give a unit"},
        {"simulate", 2, "no layers"},
        {"simulate gold 10nm --bogus", 2, "unknown option '--bogus'"},
        {"bogus gold 10nm", 2, "give simulate LAYER... or fit MEASURED LAYER..."},
        {"fit " + d + "text.txt' gold 10nm --fit thickness1", 1,
         "text.txt: line 2: 'abc': not a number"},
        {"fit " + d + "negative.txt' gold 10nm --fit thickness1", 1,
         "negative.txt: line 2: '-4': counts must be whole numbers of at least 0"},
        {"fit " + d + "fraction.txt' gold 10nm --fit thickness1", 1,
         "fraction.txt: line 2: '4.5': counts must be whole numbers of at least 0"},
        {"fit " + d + "missing.txt' gold 10nm --fit thickness1", 1, "missing.txt: cannot open"},
        {fit + " --window 3:3", 2, "--window '3:3': the window is empty"},
        {fit + " --window 2:9", 1, "is empty or outside the spectrum"},
        {fit + " --window three", 2, "--window 'three'"},
        {fit + " --channels 10", 1, "--channels 10: "},
        {"fit " + d + "three.txt' gold 10nm --fit bogus", 2, "--fit 'bogus': unknown"},
        {"fit " + d + "three.txt' gold 10nm si substrate --fit thickness2", 2, "is a substrate"},
        {"fit " + d + "three.txt' gold 10nm --fit thickness1,thickness1", 2, "named twice"},
        {"fit " + d + "three.txt' gold 10nm", 2, "give --fit NAME"},
        {sim + " --stopping fast", 2, "--stopping 'fast': give own or bragg"},
        {"fit " + d + "deep.idf' --fit thickness1", 1,
         "deep.idf: line 1: elements nested deeper than 64"},
        {"fit " + d + "fractional.idf' gold 10nm --fit thickness1", 1,
         "fractional.idf: line 1: y: channel 1: counts must be whole numbers of at least 0"},
        {"fit " + d + "fractional.idf' --fit thickness1", 1, "line 1: y: channel 1"},
        {sim + " --idf " + d + "link.idf'", 2, "link.idf"},
        {sim + " --theta 90 --idf " + d + "out.idf'", 1, "a backscattering angle"},
        {"fit " + d + "text.txt' gold 10nm --fit thickness1 --idf " + d + "out.idf'", 1,
         "text.txt: line 2"},
        {sim + " --element-resolution Xx:3", 2, "--element-resolution 'Xx:3': unknown element"},
        {sim + " --element-resolution Au", 2, "'Au': give ELEMENT:KEV"},
        {sim + " --count-rate 1e6", 1, "first-order pile-up holds up to 0.1"},
        {sim + " --beam-spot 2", 1, "needs the detector's distance"},
        {sim + " --resolution-per-mev -1", 1, "must be 0 or above"},
        {"simulate 'gold[14C]' 10nm", 2, "layer 1 (gold[14C]): '14C': C has the stable isotopes"},
    };
    for (const Case& c : cases) {
        const CommandRun r = Rbs(c.args);
        EXPECT_TRUE(fs::is_symlink(dir / "link.idf"));
        EXPECT_FALSE(fs::exists(dir / "out.idf")) << c.args;  // a refusal writes no file
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        if (c.code == 0) continue;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("alpharange-rbs: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
}

// --monte-carlo: the CSV is the library's Monte Carlo spectrum of the same seed bit for bit (the
// command on two threads, the library on one), with the total's standard error as its last
// column; its options are refused where they do not belong, in one line.
TEST_F(RbsCommand, MonteCarloCsvIsTheLibrarysRunBitForBit) {
    const std::vector<std::string> words{"gold", "80nm", "silicon", "substrate"};
    const CommandRun run =
        Rbs("simulate gold 80nm silicon substrate --channels 400 --slope 5 "
            "--monte-carlo 3000 --seed 11 --threads 2 --csv");
    ASSERT_EQ(run.code, 0) << run.err;
    calc::Workspace tables = BuiltTables();
    const ion_beam::Sample sample = SampleOf(tables, words);
    ion_beam::Experiment e;
    e.channels = 400;
    e.calibration.slopeKeVPerChannel = 5;
    ion_beam::MonteCarloSettings mc;
    mc.ions = 3000;
    mc.seed = 11;
    mc.threads = 1;
    const calc::Result<ion_beam::MonteCarloSpectrum> direct =
        ion_beam::SimulateMonteCarlo(sample.layers, e, mc);
    ASSERT_TRUE(direct) << direct.error();
    std::istringstream csv(run.out);
    std::string line;
    std::getline(csv, line);
    EXPECT_TRUE(line.starts_with("# stopping: ")) << line;  // the remark, as the analytic CSV's
    std::getline(csv, line);
    const std::vector<std::string> header = Split(line);
    ASSERT_EQ(header.size(), 5 + direct->spectrum.partials.size());
    EXPECT_EQ(header.back(), "total_standard_error");
    std::size_t c = 0;
    double counts = 0;
    for (; std::getline(csv, line); ++c) {
        const std::vector<std::string> f = Split(line);
        ASSERT_EQ(f.size(), header.size()) << line;
        EXPECT_EQ(Read(f[3]), direct->spectrum.total[c]) << line;
        EXPECT_EQ(Read(f.back()), direct->standardError[c]) << line;
        counts += direct->spectrum.total[c];
    }
    EXPECT_EQ(c, 400u);
    EXPECT_GT(counts, 1000);

    const CommandRun json = Rbs("simulate gold 80nm --monte-carlo 200 --no-plural --json");
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"plural_scattering\": false, \"partial\": false"), std::string::npos)
        << json.out.substr(0, 400);

    const std::string sim = "simulate gold 10nm silicon substrate";
    const std::pair<std::string, std::string> refused[] = {
        {sim + " --monte-carlo 0", "--monte-carlo '0': give a whole number from 1 to 1e12"},
        {sim + " --monte-carlo many", "--monte-carlo 'many'"},
        {sim + " --seed 3", "--seed belongs to --monte-carlo IONS"},
        {sim + " --no-plural", "--no-plural belongs to --monte-carlo IONS"},
        {sim + " --monte-carlo 10 --threads -1", "--threads '-1'"},
        {sim + " --monte-carlo 10 --ion he3", "follows helium-4 ions only"},
    };
    for (const auto& [args, says] : refused) {
        const CommandRun r = Rbs(args);
        EXPECT_NE(r.code, 0) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << args << "\n" << r.err;
    }
}

// Ctrl+C ends a Monte Carlo spectrum with what was followed: written whole, marked partial, exit
// code 130, its counts for the whole fluence.
TEST_F(RbsCommand, InterruptedMonteCarloIsWrittenMarkedPartial) {
    const CommandRun cut = alpharange::testing::RunInterrupted(
        ALPHARANGE_RBS_TOOL, "alpharange-rbs", ALPHARANGE_BUILT_TABLES_DIR,
        "simulate gold 100nm silicon substrate --monte-carlo 1000000000000 --threads 2 --json",
        TestDir());
    EXPECT_EQ(cut.code, 130) << cut.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(cut.out, m,
                                  std::regex("\"monte_carlo\": \\{\"ions\": ([0-9]+), "
                                             "\"ions_asked\": 1000000000000, .*\"partial\": true")))
        << cut.out.substr(0, 300);
    EXPECT_GT(std::stoull(m[1]), 0u);
    EXPECT_EQ(cut.out.substr(cut.out.size() - 2), "}\n");
}

}  // namespace
