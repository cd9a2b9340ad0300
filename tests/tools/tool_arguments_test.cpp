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
        {tables, "--density 1 --title T --output WORK/t.qec", 2, "give either --formula or"},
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

}  // namespace
