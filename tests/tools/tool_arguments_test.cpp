// Every tool's command line: --help and --version answer and exit 0; bad usage is refused with
// exit code 2 (1 for missing published tables) in one line on standard error, and nothing is
// written: not in the working folder, not in the user's folders, not into the source tree.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/command_run.h"

namespace fs = std::filesystem;

namespace {

using ToolRun = alpharange::testing::CommandRun;
using alpharange::testing::Slurp;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    return lines;
}

// The folders of one test: "work", the working folder and the user's home and data folder of
// the run, and "capture", where its output goes; both in the test's own folder.
class ToolArguments : public ::testing::Test {
  protected:
    fs::path Root() const { return alpharange::testing::TestFolder("alpharange-tool-arguments-"); }
    fs::path Work() const { return Root() / "work"; }
    void SetUp() override {
        fs::create_directories(Work());
        fs::create_directories(Root() / "capture");
    }

    // Runs tool with args (shell words; WORK stands for the working folder) in the working
    // folder, with HOME and XDG_DATA_HOME there too.
    ToolRun Start(const std::string& tool, std::string args) const {
        for (std::size_t at; (at = args.find("WORK")) != std::string::npos;)
            args.replace(at, 4, Work().string());
        const std::string w = "'" + Work().string() + "'";
        return alpharange::testing::RunShell("cd " + w + " && HOME=" + w + " XDG_DATA_HOME=" + w +
                                                 " QT_QPA_PLATFORM=offscreen '" + tool + "' " +
                                                 args + " </dev/null",
                                             Root() / "capture");
    }
};

struct Tool {
    std::string name, path;
    std::vector<std::string> options;  // every option the help must name
};

std::vector<Tool> AllTools() {
    std::vector<Tool> tools = {
        {"alpharange-calc",
         ALPHARANGE_CALC_TOOL,
         {"--csv", "--json", "--unit-energy", "--unit-length", "--unit-stopping", "--density",
          "--energies", "--layers", "--projected", "--composition"}},
        {"alpharange-tables",
         ALPHARANGE_TABLES_TOOL,
         {"--all", "--formula", "--fractions", "--density", "--ivalue", "--gas", "--title",
          "--output", "--force"}},
        {"alpharange-mc",
         ALPHARANGE_MC_TOOL,
         {"--ions",          "--seed",       "--first-ion",    "--threads",    "--angle",
          "--energy-spread", "--cutoff",     "--transfer-cut", "--geometry",   "--thickness",
          "--layers",        "--straggling", "--composition",  "--histograms", "--bins",
          "--depth-max",     "--tables",     "--csv",          "--json",       "merge"}},
        {"alpharange-rbs",
         ALPHARANGE_RBS_TOOL,
         {"simulate",      "fit",      "--energy",        "--ion",
          "--theta",       "--alpha",  "--geometry",      "--phi",
          "--solid-angle", "--ions",   "--charge",        "--charge-state",
          "--channels",    "--slope",  "--offset",        "--quadratic",
          "--resolution",  "--spread", "--no-straggling", "--screening",
          "--low-cut",     "--layers", "--composition",   "--fit",
          "--window",      "--tables", "--csv",           "--json",
          "--monte-carlo", "--seed",   "--threads",       "--no-plural"}},
        {"alpharange-fit", ALPHARANGE_FIT_TOOL, {"--reference", "--output"}},
        {"alpharange-scattering-grid", ALPHARANGE_SCATTERING_GRID_TOOL, {}},
        {"alpharange-accuracy",
         ALPHARANGE_ACCURACY_TOOL,
         {"--reference", "--summary", "--shrinkage"}},
    };
#ifdef ALPHARANGE_PROGRAM
    tools.push_back({"alpharange", ALPHARANGE_PROGRAM, {}});
#endif
    return tools;
}

// Columns as a terminal counts them: one a character, not a byte.
std::size_t Columns(const std::string& line) {
    std::size_t n = 0;
    for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST_F(ToolArguments, HelpAndVersionOfEveryTool) {
    for (const Tool& tool : AllTools()) {
        const ToolRun help = Start(tool.path, "--help");
        EXPECT_EQ(help.code, 0) << tool.name << "\n" << help.err;
        EXPECT_EQ(help.err, "") << tool.name;
        EXPECT_TRUE(help.out.starts_with("usage: " + tool.name + " ")) << help.out;
        std::vector<std::string> named = tool.options;
        for (const char* common : {"--help", "--version", "Exit codes:", "example:"})
            named.push_back(common);
        for (const std::string& word : named)
            EXPECT_NE(help.out.find(word), std::string::npos) << tool.name << " help: " << word;
        for (const std::string& line : Lines(help.out))
            EXPECT_LE(Columns(line), 80u) << tool.name << ": " << line;
        EXPECT_EQ(Start(tool.path, "-h").out, help.out) << tool.name;

        const ToolRun version = Start(tool.path, "--version");
        EXPECT_EQ(version.code, 0) << tool.name;
        EXPECT_EQ(version.out, tool.name + " " + ALPHARANGE_EXPECTED_VERSION + "\n");
        EXPECT_TRUE(fs::is_empty(Work())) << tool.name << " wrote into its working folder";
    }
    const ToolRun accuracy = Start(ALPHARANGE_ACCURACY_TOOL, "--help");
    EXPECT_NE(accuracy.out.find("needs the published tables"), std::string::npos);
}

TEST_F(ToolArguments, BadUsageIsOneLineAndWritesNothing) {
    const std::string fitted = Slurp(ALPHARANGE_FITTED_SOURCE);
    const auto fittedTime = fs::last_write_time(ALPHARANGE_FITTED_SOURCE);
    ASSERT_FALSE(fitted.empty());
    struct Case {
        std::string tool, args;
        int code;
        std::string message;
    };
    const std::string calc = ALPHARANGE_CALC_TOOL, tables = ALPHARANGE_TABLES_TOOL,
                      fit = ALPHARANGE_FIT_TOOL, accuracy = ALPHARANGE_ACCURACY_TOOL,
                      grid = ALPHARANGE_SCATTERING_GRID_TOOL;
    const std::string userTable = " --formula H2O --density 1 --title T --output WORK/t.qec";
    const Case cases[] = {
        {calc, "--bogus", 2, "unknown option '--bogus' (alpharange-calc --help lists"},
        {calc, "at water 5 --unit-energy", 2, "option --unit-energy needs a value"},
        {calc, "--help=yes", 2, "option --help takes no value"},
        {tables, "--bogus", 2, "unknown option '--bogus' (alpharange-tables --help lists"},
        {tables, "--formula", 2, "option --formula needs a value"},
        {tables, "--all", 2, "option --all needs a value"},
        {tables, "stray" + userTable, 2, "unexpected argument 'stray'"},
        {tables, userTable + " --bogus", 2, "unknown option '--bogus'"},
        {tables, "--density 1 --title T --output WORK/t.qec", 2,
         "give either a formula or weight fractions"},
        {tables, "--formula H2O --density 0x1p0 --title T --output WORK/t.qec", 2,
         "density \"0x1p0\": write the number in decimal, not hexadecimal"},
        {tables, "--formula H2O --density 1,1 --title T --output WORK/t.qec", 2,
         "use a decimal point: 1.1"},
        {tables, "--formula H2O --density inf --title T --output WORK/t.qec", 2,
         "density \"inf\" must be a number above 0 (g/cm3)"},
        {tables, userTable + " --ivalue 0x4B", 2, "write the number in decimal"},
        {tables, "--fractions H:0x1,O:0.5 --density 1 --title T --output WORK/t.qec", 2,
         "write the number in decimal"},
        {fit, "--help-me", 2, "unknown option '--help-me' (alpharange-fit --help lists"},
        {fit, "--output", 2, "option --output needs a value"},
        {fit, "--reference", 2, "option --reference needs a value"},
        {fit, "stray", 2, "unexpected argument 'stray'"},
        {fit, "--output WORK/f.cpp --bogus", 2, "unknown option '--bogus'"},
        {fit, "--output WORK/no/such/f.cpp", 2, "--output: no folder"},
        {fit, "--reference /nonexistent --output WORK/f.cpp", 1, "/nonexistent/"},
        {accuracy, "--bogus", 2, "unknown option '--bogus' (alpharange-accuracy --help lists"},
        {accuracy, "--reference", 2, "option --reference needs a value"},
        {accuracy, "--summary --shrinkage", 2, "give --summary or --shrinkage, not both"},
        {accuracy, "--reference /nonexistent", 1, "published tables not found at /nonexistent"},
        {accuracy, "stray", 2, "unexpected argument 'stray'"},
        {grid, "--bogus", 2, "unknown option '--bogus'"},
        {grid, "", 2, "give one FILE"},
        {grid, "WORK/a.cpp WORK/b.cpp", 2, "give one FILE"},
    };
    for (const Case& c : cases) {
        const std::string what = fs::path(c.tool).filename().string() + " " + c.args;
        const ToolRun r = Start(c.tool, c.args);
        EXPECT_EQ(r.code, c.code) << what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\n" << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << what << "\n" << r.err;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_TRUE(fs::is_empty(Work())) << what << ": wrote into " << Work();
        fs::remove_all(Work());
        fs::create_directories(Work());
    }
    EXPECT_EQ(Slurp(ALPHARANGE_FITTED_SOURCE), fitted);
    EXPECT_EQ(fs::last_write_time(ALPHARANGE_FITTED_SOURCE), fittedTime);
}

// What a user typed, echoed by any tool in any message or line of output, never sends a control
// character to the terminal: each word below holds ESC (the start of a colour or a cursor move)
// and U+009B (the one-character form of the same), and nothing the tools write holds either.
TEST_F(ToolArguments, UserTextIsEchoedWithoutControlCharacters) {
    const std::string calc = ALPHARANGE_CALC_TOOL, tables = ALPHARANGE_TABLES_TOOL,
                      mc = ALPHARANGE_MC_TOOL, fit = ALPHARANGE_FIT_TOOL,
                      accuracy = ALPHARANGE_ACCURACY_TOOL, grid = ALPHARANGE_SCATTERING_GRID_TOOL;
    const std::string table = " --title T --output WORK/t.qec", run = " --ions 1 --seed 1";
    // (tool, arguments): X stands for the hostile text, inside the single quotes of a word; calc
    // and mc find their materials among the built tables
    const std::pair<std::string, std::string> cases[] = {
        {calc, "'--bogusX'"},
        {calc, "'subX' water 5"},
        {calc, "at 'waterX' 5"},
        {calc, "at water '5X'"},
        {calc, "at water 5 --unit-length 'umX'"},
        {calc, "at water 5 --density '1X'"},
        {calc, "at water 5 --outside 'skipX'"},
        {calc, "at water 5 --composition 'H2OX'"},
        {calc, "at water --energies 'WORK/noX'"},
        {calc, "--tables 'WORK/noX' at water 5"},
        {calc, "through 5 water '1umX'"},
        {calc, "through 5 'waterX@1' 1um"},
        {calc, "through 5 --layers 'WORK/noX'"},
        {calc, "range-to-energy water '40umX'"},
        {calc, "materials 'waterX'"},
        {tables, "'--bogusX'"},
        {tables, "'strayX' --formula H2O --density 1" + table},
        {tables, "--formula 'H2OX' --density 1" + table},
        {tables, "--fractions 'H:0.5X,O:0.5' --density 1" + table},
        {tables, "--formula H2O --density '1X'" + table},
        {tables, "--formula H2O --density 1 --ivalue '75X'" + table},
        {tables, "--formula H2O --density 1 --title T --output 'WORK/X/t.qec'"},
        {tables, "--all 'WORK/X'"},
        {mc, "'--bogusX'"},
        {mc, "'waterX' 5" + run},
        {mc, "water '5X'" + run},
        {mc, "water 5 mylar '1umX'" + run},
        {mc, "water 5 --ions '1X' --seed 1"},
        {mc, "water 5 --ions 1 --seed '1X'"},
        {mc, "water 5 --first-ion '1X'" + run},
        {mc, "water 5 --threads '1X'" + run},
        {mc, "water 5 --bins '1X'" + run},
        {mc, "water 5 --angle '1X'" + run},
        {mc, "water 5 --cutoff '1keVX'" + run},
        {mc, "water 5 --transfer-cut '1eVX'" + run},
        {mc, "water 5 --energy-spread '1keVX'" + run},
        {mc, "water 5 --thickness '1umX'" + run},
        {mc, "water 5 --depth-max '1umX'" + run},
        {mc, "water 5 --geometry 'stackX'" + run},
        {mc, "water 5 --composition 'H2OX'" + run},
        {mc, "water 5 --layers 'WORK/noX'" + run},
        {mc, "water 5 --tables 'WORK/noX'" + run},
        {mc, "water 5 --histograms 'WORK/noX/h.csv'" + run},
        {mc, "merge 'WORK/noX.json'"},
        {fit, "'--bogusX'"},
        {fit, "'strayX'"},
        {fit, "--output 'WORK/noX/f.cpp'"},
        {accuracy, "'--bogusX'"},
        {accuracy, "'strayX'"},
        {accuracy, "--reference 'WORK/noX'"},
        {grid, "'--bogusX'"},
        {grid, "'WORK/noX/g.cpp'"},
    };
    const std::string hostile = "\x1b[31m\xc2\x9b";
    // a byte below 0x20 but a line end, DEL, or a C1 character in UTF-8 (U+0080 to U+009F)
    const auto control = [](const std::string& text) {
        for (std::size_t k = 0; k < text.size(); ++k) {
            const auto b = static_cast<unsigned char>(text[k]);
            if ((b < 0x20 && b != '\n') || b == 0x7f) return true;
            if (b == 0xc2 && k + 1 < text.size() &&
                (static_cast<unsigned char>(text[k + 1]) & 0xe0) == 0x80)
                return true;
        }
        return false;
    };
    for (const auto& [tool, args] : cases) {
        std::string line = args;
        line.replace(line.find('X'), 1, hostile);
        const std::string what = fs::path(tool).filename().string() + " " + args;
        // the built tables for the tools that look materials up (a later --tables wins)
        const bool lookup = (tool == calc || tool == mc) && !args.starts_with("merge");
        const ToolRun r = Start(
            tool,
            (lookup ? "--tables '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) + "' " : "") + line);
        EXPECT_FALSE(control(r.err)) << what << "\n" << r.err;
        EXPECT_FALSE(control(r.out)) << what << "\n" << r.out;
        EXPECT_NE(r.err + r.out, "") << what;
    }
}

}  // namespace
