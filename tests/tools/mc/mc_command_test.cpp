// The alpharange-mc command run as a program: its refusals (one line, exit code, nothing
// written), its JSON, the same result on any threads, exact merges of slices, and Ctrl+C.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/address_sanitizer.h"
#include "tests/tools/command_run.h"

namespace fs = std::filesystem;

namespace {

using McRun = alpharange::testing::CommandRun;
using alpharange::testing::Slurp;

fs::path TestDir() { return alpharange::testing::TestFolder("alpharange-mc-"); }

class McCommand : public ::testing::Test {};

// Runs the command with args (shell words) in the built tables' folder; prefix comes before the
// program (timeout ...).
McRun Mc(const std::string& args, const std::string& prefix = "") {
    const fs::path dir = TestDir();
    return alpharange::testing::RunShell("cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) +
                                             "' && " + prefix + " '" + ALPHARANGE_MC_TOOL + "' " +
                                             args + " </dev/null",
                                         dir);
}

// The number of a top-level or nested JSON field (NaN when absent or null).
double Number(const std::string& json, const std::string& field) {
    const std::regex re("\"" + field + "\": (-?[0-9.eE+-]+)");
    std::smatch m;
    if (!std::regex_search(json, m, re)) return NAN;
    return std::stod(m[1]);
}

// The JSON without what depends on the clock (the speed, and the seconds in the record).
std::string WithoutClock(const std::string& json) {
    std::string s = std::regex_replace(json, std::regex("\"ions_per_second\": [^,}]*"), "");
    return std::regex_replace(s, std::regex("\\|[0-9.e+-]+\\|((cascades[0-9:]*\\|)?tally)"), "|$1");
}

TEST_F(McCommand, RefusalsAreOneLineWithTheirCode) {
    const fs::path dir = TestDir();
    // a table whose line 3 states no composition
    {
        std::ifstream in(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/qec/Water, liquid.qec");
        std::ofstream out(dir / "bare.qec");
        int n = 0;
        for (std::string l; std::getline(in, l); ++n)
            out << (n == 2 ? "no composition here" : l) << "\n";
    }
    std::ofstream(dir / "layers.txt") << "mylar 12um\nair three\n";
    std::ofstream(dir / "not.json") << "{\"ions\": 3}\n";
    const std::string ok = " --ions 10 --seed 1";
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {"water 5.3" + ok + " --bogus", 2, "unknown option '--bogus'"},
        {"water 5.3 --seed 1", 2, "give --ions"},
        {"water 5.3 --ions 10", 2, "give --seed"},
        {"water 5.3 --ions 0 --seed 1", 1, "--ions '0'"},
        {"water 5.3 --ions=-5 --seed 1", 1, "--ions '-5'"},
        {"water 5.3 --ions 1.5 --seed 1", 1, "--ions '1.5'"},
        {"water 200MeV" + ok, 1, "outside 10 eV to 100 MeV"},
        {"water 5eV" + ok, 1, "outside 10 eV to 100 MeV"},
        {"water nan" + ok, 2, ""},
        {"water 1keV --cutoff 2keV" + ok, 1, "cut-off"},
        {"water 1keV --transfer-cut 2keV" + ok, 1, "--transfer-cut: the transfer cut 2000 eV"},
        {"water 1keV --transfer-cut 0eV" + ok, 2, "--transfer-cut"},
        {"'" + (dir / "bare.qec").string() + "' 5.3" + ok, 1,
         "states no composition on line 3; give --composition"},
        {"water 5.3 mylar 12um --composition H2O" + ok, 1, "would not be used"},
        {"water 5.3 --composition Xx" + ok, 2, "--composition 'Xx'"},
        {"water 5.3 --displacement-energy Si=0" + ok, 1, "--displacement-energy: Si: the"},
        {"water 5.3 --displacement-energy Si=21" + ok, 1,
         "--displacement-energy: no layer holds Si"},
        {"tungsten 1keV --surface-binding W=8" + ok, 2,
         "--surface-binding belongs to --cascades: give --cascades too"},
        {"tungsten 1keV --cascades --surface-binding W=200" + ok, 1,
         "--surface-binding: W: the surface binding energy 200 eV is outside 0.01 to 100 eV"},
        {"tungsten 1keV --cascades --bulk-binding 1keV" + ok, 1, "--bulk-binding '1keV'"},
        {"water 1keV --cascades" + ok, 1,
         "--surface-binding: no heat of sublimation is known for H"},
        {"nosuchthing 5.3" + ok, 2, "nosuchthing"},
        {"water 5.3 mylar" + ok, 2, "MATERIAL ENERGY"},
        {"water 5.3 mylar 12" + ok, 2, "give a unit"},
        {"water 5.3 --layers '" + (dir / "layers.txt").string() + "'" + ok, 2, "line 2"},
        {"water 5.3 --geometry sideways" + ok, 2, "--geometry 'sideways'"},
        {"water 5.3 mylar 12um --geometry infinite" + ok, 2, "infinite"},
        {"water 5.3 --energy-spread 5.3MeV" + ok, 1,
         "--energy-spread: give a sigma below the energy"},
        {"water 5.3 --energy-spread 6000keV" + ok, 1,
         "--energy-spread: give a sigma below the energy"},
        {"water 5.3 --energy-spread 1e300" + ok, 1,
         "--energy-spread: give a sigma below the energy"},
        {"water 5.3 --angle 90" + ok, 1, "--angle"},
        {"water 5.3 --threads 5000" + ok, 1, "--threads"},
        // the limit a first index breaks: 2^64 - 1 is the last, and 10 ions need 10 indices
        {"water 5.3 --first-ion 18446744073709551607" + ok, 1,
         "--first-ion '18446744073709551607': with 10 ions, give at most 18446744073709551606 (the "
         "ion indices end at 18446744073709551615)"},
        {"water 5.3 --first-ion 99999999999999999999" + ok, 1,
         "with 10 ions, give at most 18446744073709551606"},
        {"water 5.3 --first-ion -1" + ok, 1, "--first-ion '-1': give a whole number of at least 0"},
        {"water 5.3 --csv --json" + ok, 2, "not both"},
        {"merge '" + (dir / "not.json").string() + "'", 1, "no run record"},
        {"merge", 2, "give the JSON files"},
    };
    for (const Case& c : cases) {
        const McRun r = Mc(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("alpharange-mc: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
}

// A histograms file that cannot be written (the disk full, here a file size limit; a missing
// folder) loses neither the result, printed first, nor the file's old content; the message names
// the file and why.
TEST_F(McCommand, AFailedHistogramWriteKeepsTheResultAndTheOldFile) {
    const fs::path dir = TestDir();
    const fs::path kept = dir / "h.csv";
    std::ofstream(kept) << "histograms of an earlier run\n";
    // dash's ulimit -f counts blocks of 512 bytes: the result fits in 8 KiB, the histograms do not
    const McRun full = Mc("water 5.3 --ions 200 --seed 1 --histograms '" + kept.string() + "'",
                          "trap '' XFSZ; ulimit -f 16;");
    EXPECT_EQ(full.code, 1) << full.err;
    EXPECT_NE(full.out.find("stopped 1.000"), std::string::npos) << full.out;
    EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
    EXPECT_NE(full.err.find("'" + kept.string() + "': cannot write the histograms: "),
              std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("File too large"), std::string::npos) << full.err;
    EXPECT_EQ(Slurp(kept), "histograms of an earlier run\n");
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "h.csv" || name == "out.txt" || name == "err.txt") << name;
    }

    const std::string missing = (dir / "no such folder" / "h.csv").string();
    const McRun nowhere = Mc("water 5.3 --ions 20 --seed 1 --json --histograms '" + missing + "'");
    EXPECT_EQ(nowhere.code, 1);
    EXPECT_NE(nowhere.out.find("\"stopped_fraction\": 1"), std::string::npos) << nowhere.out;
    EXPECT_NE(nowhere.err.find("cannot write the histograms: cannot open the folder"),
              std::string::npos)
        << nowhere.err;
    EXPECT_FALSE(fs::exists(missing));
}

// A long layers file: each material's table is read and each layer's flight scheme made once
// (so that 3000 layers take well under a second, not minutes), its run the same as that of the
// same layers on the command line; more layers than a target holds are refused while reading, in
// bounded memory.
TEST_F(McCommand, LongLayerFilesAreReadOnceAndBounded) {
    const fs::path dir = TestDir();
    std::string words;
    {
        std::ofstream out(dir / "long.txt");
        for (int k = 0; k < 3000; ++k) {
            const char* layer = k % 3 == 0   ? "mylar 1nm"
                                : k % 3 == 1 ? "air@0.0012 1um"
                                             : "Air 2nm";
            out << layer << "\n";
            if (k < 300) words += std::string(" ") + layer;
        }
    }
    const std::string ok = " --ions 20 --seed 3 --threads 2 --json";
    const McRun file =
        Mc("water 5MeV --layers '" + (dir / "long.txt").string() + "'" + ok, "timeout 30");
    ASSERT_EQ(file.code, 0) << file.err;
    {
        std::ifstream in(dir / "long.txt");
        std::ofstream out(dir / "short.txt");
        std::string l;
        for (int k = 0; k < 300 && std::getline(in, l); ++k) out << l << "\n";
    }
    const McRun shortFile = Mc("water 5MeV --layers '" + (dir / "short.txt").string() + "'" + ok);
    const McRun typed = Mc("water 5MeV" + words + ok);
    ASSERT_EQ(typed.code, 0) << typed.err;
    EXPECT_EQ(WithoutClock(shortFile.out), WithoutClock(typed.out));

    {
        std::ofstream out(dir / "too_many.txt");
        for (int k = 0; k < 100000; ++k) out << "mylar 1nm\n";
    }
    const McRun tooMany =
        Mc("water 5MeV --layers '" + (dir / "too_many.txt").string() + "'" + ok, "timeout 30");
    EXPECT_EQ(tooMany.code, 2);
    EXPECT_EQ(tooMany.out, "");
    EXPECT_NE(tooMany.err.find("too_many.txt: more than 100000 layers: a target is held in memory, "
                               "at most 100000 layers"),
              std::string::npos)
        << tooMany.err;
    EXPECT_NE(Mc("--help").out.find("at most 100000 layers"), std::string::npos);
}

// merge looks at a file's kind and size before it reads, and reads no more than a run's JSON may
// hold: a huge sparse file, an endless device, a FIFO and a folder are refused at once, within a
// memory limit far below their size.
TEST_F(McCommand, MergeRefusesWhatCannotBeARunBeforeReadingIt) {
    const fs::path dir = TestDir();
    const fs::path sparse = dir / "sparse.json";
    std::ofstream(sparse).close();
    fs::resize_file(sparse, std::uintmax_t{2} << 30);  // 2 GiB of holes, no disk
    const fs::path fifo = dir / "fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::pair<std::string, std::string> cases[] = {
        {sparse.string(), "larger than 512 MiB (2147483648 bytes)"},
        {"/dev/zero", "not a regular file"},
        {fifo.string(), "not a regular file"},
        {dir.string(), "not a regular file (it is a folder)"},
    };
    for (const auto& [path, says] : cases) {
        // The memory bound holds where the address sanitizer, which reserves terabytes of
        // address space for its shadow, is not in the build.
        const McRun r = Mc("merge '" + path + "'", alpharange::testing::AddressSanitizer
                                                       ? "timeout 20"
                                                       : "ulimit -v 1000000; timeout 20");
        EXPECT_EQ(r.code, 1) << path << "\n" << r.err;
        EXPECT_EQ(r.err, "alpharange-mc: " + path + ": " + says + "\n");
    }
}

TEST_F(McCommand, HelpAndVersion) {
    const McRun help = Mc("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: alpharange-mc"), std::string::npos);
    const McRun version = Mc("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("alpharange-mc ", 0), 0u);
}

// Every field the result promises, every number finite, the energy balance closed, the
// fractions adding up to 1; the same bytes on 1, 4 and 15 threads.
TEST_F(McCommand, JsonFieldsAndThreads) {
    const std::string histograms = (TestDir() / "h.csv").string();
    const std::string args =
        "gold 10keV --ions 500 --seed 3 --json --histograms '" + histograms + "'";
    const McRun one = Mc(args + " --threads 1");
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(one.out.find("nan"), std::string::npos);
    EXPECT_EQ(one.out.find("inf"), std::string::npos);
    for (const char* field :
         {"stopped_fraction", "backscattered_fraction", "transmitted_fraction",
          "projected_range_mean_g_cm2", "projected_range_mean_stderr_g_cm2",
          "projected_range_sigma_g_cm2", "projected_range_skewness", "projected_range_kurtosis",
          "lateral_sigma_g_cm2", "path_length_mean_g_cm2", "projected_range_mean_um",
          "vacancies_per_ion", "incident_MeV", "electronic_MeV", "nuclear_MeV", "backscattered_MeV",
          "transmitted_MeV", "cutoff_MeV", "ions_per_second"})
        EXPECT_TRUE(std::isfinite(Number(one.out, field))) << field;
    EXPECT_EQ(Number(one.out, "ions"), 500);
    EXPECT_NE(one.out.find("\"geometry\": \"stack\""), std::string::npos);
    EXPECT_NE(one.out.find("\"histograms\": {"), std::string::npos);
    EXPECT_NEAR(Number(one.out, "stopped_fraction") + Number(one.out, "backscattered_fraction") +
                    Number(one.out, "transmitted_fraction"),
                1, 1e-12);
    EXPECT_NEAR(Number(one.out, "incident_MeV"),
                Number(one.out, "electronic_MeV") + Number(one.out, "nuclear_MeV") +
                    Number(one.out, "backscattered_MeV") + Number(one.out, "transmitted_MeV") +
                    Number(one.out, "cutoff_MeV"),
                1e-12);
    EXPECT_GT(Number(one.out, "backscattered_fraction"), 0.2);
    // the depth bins in um beside g/cm2, by gold's density
    const double width = Number(one.out, "bin_width"),
                 widthUm = Number(one.out, "depth_bin_width_um");
    EXPECT_NEAR(widthUm, width / 19.32 * 1e4, 1e-9 * widthUm);
    const std::string csv = Slurp(histograms);
    EXPECT_NE(csv.find("depth_low_g_cm2,depth_high_g_cm2,depth_low_um,depth_high_um,implanted"),
              std::string::npos);
    for (const char* threads : {" --threads 4", " --threads 15"})
        EXPECT_EQ(WithoutClock(Mc(args + threads).out), WithoutClock(one.out)) << threads;
}

// With --cascades: the yield by element and the cascades' energy balance in the JSON, the
// sputtered atoms' distributions in the histograms, the same bits on any threads, and a merge
// refused against a run without them.
TEST_F(McCommand, CascadesReportTheYieldAndMergeOnlyWithTheirOwn) {
    const fs::path dir = TestDir();
    const std::string histograms = (dir / "h.csv").string();
    const std::string args = "tungsten 2keV --ions 2000 --seed 5 --json --cascades";
    const McRun one = Mc(args + " --threads 1 --histograms '" + histograms + "'");
    ASSERT_EQ(one.code, 0) << one.err;
    const double yield = Number(one.out, "sputtering_yield");
    EXPECT_GT(yield, 0.01);
    EXPECT_EQ(Number(one.out, "sputtering_yield_W"), yield);
    EXPECT_NEAR(Number(one.out, "nuclear_MeV"),
                Number(one.out, "recoil_electronic_MeV") + Number(one.out, "recoil_at_rest_MeV") +
                    Number(one.out, "sputtered_MeV") + Number(one.out, "binding_MeV") +
                    Number(one.out, "recoils_out_MeV"),
                1e-12);
    EXPECT_TRUE(std::isfinite(Number(one.out, "cascade_vacancies_per_ion")));
    const std::string csv = Slurp(histograms);
    EXPECT_NE(csv.find("# energies of the sputtered atoms, per ion"), std::string::npos);
    EXPECT_NE(csv.find("# angles from the normal of the sputtered atoms, per ion"),
              std::string::npos);
    const McRun four = Mc(args + " --threads 4 --histograms '" + histograms + "'");
    EXPECT_EQ(WithoutClock(four.out), WithoutClock(one.out));
    std::ofstream(dir / "a.json") << one.out;
    std::ofstream(dir / "b.json")
        << Mc("tungsten 2keV --ions 2000 --seed 5 --json --first-ion 2000").out;
    const McRun merged =
        Mc("merge '" + (dir / "a.json").string() + "' '" + (dir / "b.json").string() + "'");
    EXPECT_EQ(merged.code, 1);
    EXPECT_NE(merged.err.find("different targets, beams or settings"), std::string::npos)
        << merged.err;
}

// The values of a histogram of the JSON ("transmitted_angle_deg") and its bin width.
std::vector<double> Bins(const std::string& json, const std::string& name, double& width) {
    const std::regex re("\"" + name + "\": \\{\"bin_width\": ([^,]+), \"values\": \\[([^\\]]*)\\]");
    std::smatch m;
    if (!std::regex_search(json, m, re)) return {};
    width = std::stod(m[1]);
    std::vector<double> v;
    std::stringstream values(m[2]);
    for (std::string x; std::getline(values, x, ',');) v.push_back(std::stod(x));
    return v;
}

// --angle-bins and --angle-max make the angle distributions' bins: twenty bins of 0.05 degrees add
// up to the one degree of a coarser run of the same ions, and the CSV's rows have those edges.
TEST_F(McCommand, AngleBinsAndTheirRange) {
    const std::string csv = (TestDir() / "h.csv").string();
    const std::string run = "gold 5MeV --thickness 1um --ions 400 --seed 2 --json --threads 2";
    const McRun fine = Mc(run + " --angle-bins 100 --angle-max 5 --histograms '" + csv + "'");
    ASSERT_EQ(fine.code, 0) << fine.err;
    const McRun coarse = Mc(run + " --angle-bins 5 --angle-max 5 --histograms '" + csv + "2'");
    ASSERT_EQ(coarse.code, 0) << coarse.err;
    double fineWidth = 0, coarseWidth = 0;
    const std::vector<double> f = Bins(fine.out, "transmitted_angle_deg", fineWidth),
                              c = Bins(coarse.out, "transmitted_angle_deg", coarseWidth);
    ASSERT_EQ(f.size(), 100u);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_DOUBLE_EQ(fineWidth, 0.05);
    EXPECT_DOUBLE_EQ(coarseWidth, 1);
    double inside = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        double sum = 0;
        for (std::size_t j = 20 * k; j < 20 * k + 20; ++j) sum += f[j] * 400;
        EXPECT_NEAR(sum, c[k] * 400, 1e-9) << k;
        inside += c[k];
    }
    EXPECT_GT(inside, 0.9);  // the median behind 1 um of gold is near 2.2 degrees
    EXPECT_LE(inside, Number(fine.out, "transmitted_fraction"));
    EXPECT_NE(Slurp(csv).find("\n0.05,0.1,"), std::string::npos);
    for (const char* bad : {"--angle-bins 0", "--angle-max 0", "--angle-max 91", "--angle-max x"}) {
        const McRun r = Mc("gold 5MeV --ions 10 --seed 1 " + std::string(bad));
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_NE(r.err.find(std::string(bad).substr(0, std::string(bad).find(' '))),
                  std::string::npos)
            << r.err;
    }
}

// --displacement-energy: the damage energy stays, the displacements go as 1 / E_d above their
// threshold, and a run of other energies does not merge.
TEST_F(McCommand, DisplacementEnergyScalesTheDisplacements) {
    const fs::path dir = TestDir();
    const std::string run = "silicon 50keV --ions 300 --seed 4 --json";
    const McRun byDefault = Mc(run), doubled = Mc(run + " --displacement-energy Si=42");
    ASSERT_EQ(doubled.code, 0) << doubled.err;
    EXPECT_EQ(Number(doubled.out, "damage_energy_MeV_per_ion"),
              Number(byDefault.out, "damage_energy_MeV_per_ion"));
    const double ratio =
        Number(doubled.out, "vacancies_per_ion") / Number(byDefault.out, "vacancies_per_ion");
    EXPECT_GT(ratio, 0.4);
    EXPECT_LT(ratio, 0.55);
    std::ofstream(dir / "a.json") << byDefault.out;
    std::ofstream(dir / "b.json") << Mc(run + " --displacement-energy Si=42 --first-ion 300").out;
    const McRun merged =
        Mc("merge '" + (dir / "a.json").string() + "' '" + (dir / "b.json").string() + "'");
    EXPECT_EQ(merged.code, 1);
    EXPECT_NE(merged.err.find("settings"), std::string::npos) << merged.err;
}

// Two slices of a seed merged are the whole run, to the bit; an overlap or another seed is
// refused.
TEST_F(McCommand, SlicesMergeExactly) {
    const fs::path dir = TestDir();
    const std::string run = "silicon 50keV --seed 9 --json --threads 3";
    const McRun whole = Mc(run + " --ions 300");
    ASSERT_EQ(whole.code, 0) << whole.err;
    std::ofstream(dir / "a.json") << Mc(run + " --ions 130").out;
    std::ofstream(dir / "b.json") << Mc(run + " --ions 170 --first-ion 130").out;
    std::ofstream(dir / "c.json") << Mc(run + " --ions 10 --first-ion 125").out;
    std::ofstream(dir / "d.json")
        << Mc("silicon 50keV --seed 8 --json --ions 10 --first-ion 300").out;
    const std::string a = "'" + (dir / "a.json").string() + "' ";
    const McRun merged = Mc("merge " + a + "'" + (dir / "b.json").string() + "' --json");
    ASSERT_EQ(merged.code, 0) << merged.err;
    EXPECT_EQ(WithoutClock(merged.out), WithoutClock(whole.out));
    const McRun overlap = Mc("merge " + a + "'" + (dir / "c.json").string() + "'");
    EXPECT_EQ(overlap.code, 1);
    EXPECT_NE(overlap.err.find("share ions"), std::string::npos) << overlap.err;
    const McRun seeds = Mc("merge " + a + "'" + (dir / "d.json").string() + "'");
    EXPECT_EQ(seeds.code, 1);
    EXPECT_NE(seeds.err.find("seeds"), std::string::npos) << seeds.err;
    // a run with another transfer cut follows other physics: it does not merge
    std::ofstream(dir / "e.json") << Mc(run + " --ions 170 --first-ion 130 --transfer-cut 1eV").out;
    const McRun cut = Mc("merge " + a + "'" + (dir / "e.json").string() + "'");
    EXPECT_EQ(cut.code, 1);
    EXPECT_NE(cut.err.find("settings"), std::string::npos) << cut.err;
}

// Runs the command with args in the built tables' folder and interrupts it once under way
// (tests/tools/command_run.h).
McRun Interrupted(const std::string& args) {
    return alpharange::testing::RunInterrupted(ALPHARANGE_MC_TOOL, "alpharange-mc",
                                               ALPHARANGE_BUILT_TABLES_DIR, args, TestDir());
}

// Ctrl+C ends the run with what was followed, marked partial, exit code 130: the first ions of
// those asked for, as its indices and record say, so that it merges with a run of the rest into
// the run of them all, to the bit.
TEST_F(McCommand, InterruptedRunMergesWithTheRest) {
    const fs::path dir = TestDir();
    const std::string run = "silicon 50keV --seed 5 --json --threads 2";
    const McRun cut = Interrupted(run + " --ions 1000000000");
    EXPECT_EQ(cut.code, 130) << cut.err;
    EXPECT_NE(cut.out.find("\"partial\": true"), std::string::npos);
    const double followed = Number(cut.out, "ions");
    ASSERT_GT(followed, 0);
    ASSERT_LT(followed, 1e9);
    EXPECT_TRUE(std::isfinite(Number(cut.out, "projected_range_mean_g_cm2")));
    const auto k = static_cast<std::uint64_t>(followed);
    EXPECT_NE(cut.out.find("\"ion_indices\": \"0-" + std::to_string(k - 1) + "\""),
              std::string::npos)
        << cut.out.substr(0, 200);
    std::ofstream(dir / "cut.json") << cut.out;
    std::ofstream(dir / "rest.json")
        << Mc(run + " --ions 300 --first-ion " + std::to_string(k)).out;
    const McRun merged = Mc("merge '" + (dir / "cut.json").string() + "' '" +
                            (dir / "rest.json").string() + "' --json");
    ASSERT_EQ(merged.code, 0) << merged.err;
    const McRun whole = Mc(run + " --ions " + std::to_string(k + 300));
    ASSERT_EQ(whole.code, 0) << whole.err;
    EXPECT_EQ(WithoutClock(merged.out), WithoutClock(whole.out));

    // the text names the ions followed and the run of the rest
    const McRun text = Interrupted("silicon 50keV --seed 5 --ions 1000000000 --first-ion 7");
    EXPECT_EQ(text.code, 130) << text.err;
    const std::regex shown(
        "([0-9]+) ions \\(indices 7-([0-9]+)\\).*PARTIAL: interrupted\n"
        "the rest: --first-ion ([0-9]+) --ions ([0-9]+), then alpharange-mc "
        "merge\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text.out, m, shown)) << text.out;
    const std::uint64_t n = std::stoull(m[1]);
    EXPECT_EQ(std::stoull(m[2]), 7 + n - 1);
    EXPECT_EQ(std::stoull(m[3]), 7 + n);
    EXPECT_EQ(std::stoull(m[4]), 1000000000 - n);
}

// An MPI launch of three ranks, each a slice, merged on rank 0: the single process's result.
TEST_F(McCommand, MpiLaunchGivesTheSingleProcessResult) {
    const std::string mpiexec = ALPHARANGE_MPIEXEC;
    if (mpiexec.empty()) GTEST_SKIP() << "built without MPI";
    // with the recoil cascades too
    for (const std::string run :
         {"silicon 50keV --ions 300 --seed 9 --json --threads 1",
          "tungsten 2keV --ions 300 --seed 9 --json --threads 1 --cascades"}) {
        const McRun one = Mc(run);
        ASSERT_EQ(one.code, 0) << one.err;
        const McRun launched =
            Mc(run, "OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 '" + mpiexec +
                        "' --oversubscribe -n 3");
        ASSERT_EQ(launched.code, 0) << launched.err;
        EXPECT_EQ(WithoutClock(launched.out), WithoutClock(one.out)) << run;
    }
}

}  // namespace
