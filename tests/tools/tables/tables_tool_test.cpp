// The alpharange-tables command: the whole set, one user material, and refusals of bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "physics/table_header.h"
#include "tests/data/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int exitCode;
    std::string err;
};

// Runs the tool with XDG_DATA_HOME set to dir/data.
ToolRun RunTool(const std::string& args, const fs::path& dir) {
    const fs::path errFile = dir / "stderr.txt";
    const std::string command = "XDG_DATA_HOME='" + (dir / "data").string() + "' '" +
                                ALPHARANGE_TABLES_TOOL + "' " + args + " >/dev/null 2>'" +
                                errFile.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

class TablesTool : public ::testing::Test {
  protected:
    alpharange::testing::TempDir scratch_{"alpharange-tables-tool-"};
    const fs::path dir_ = scratch_.path();
};

// Checks a table file as the viewer needs it; gives "" or what is wrong.
std::string CheckTableFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start != text.size()) return "text after the last CR LF";
    if (lines.size() < 132) return "only " + std::to_string(lines.size()) + " lines";
    double previous = 0;
    for (int i = 10; i < 132; ++i) {
        std::istringstream row(lines[i]);
        double v[7];
        int n = 0;
        while (n < 7 && row >> v[n]) ++n;
        std::string extra;
        if (n != 7 || (row >> extra)) return "line " + std::to_string(i + 1) + ": not 7 numbers";
        if (!(v[0] > previous)) return "line " + std::to_string(i + 1) + ": energy not ascending";
        previous = v[0];
        for (int k = 1; k <= 3; ++k) {
            if (!(v[k] > 0)) return "line " + std::to_string(i + 1) + ": stopping power not > 0";
        }
    }
    return "";
}

}  // namespace

TEST_F(TablesTool, WritesTheWholeSet) {
    ASSERT_EQ(RunTool("--all '" + dir_.string() + "'", dir_).exitCode, 0);
    int qe = 0, qec = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "qe")) {
        ++qe;
        EXPECT_EQ(e.path().extension(), ".qe");
        EXPECT_EQ(CheckTableFile(e.path()), "") << e.path();
    }
    for (const auto& e : fs::directory_iterator(dir_ / "qec")) {
        ++qec;
        EXPECT_EQ(e.path().extension(), ".qec");
        EXPECT_EQ(CheckTableFile(e.path()), "") << e.path();
    }
    EXPECT_EQ(qe, 26);
    EXPECT_EQ(qec, 48);
    EXPECT_TRUE(fs::exists(dir_ / "qec" / "Water, liquid.qec"));
    EXPECT_TRUE(fs::exists(dir_ / "qe" / "06-C-amorph.qe"));
}

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST_F(TablesTool, WritesOneUserMaterialIntoTheUserFolderAndSaysHowItWasMade) {
    // without --output: the user's table folder, named after the title
    const ToolRun r = RunTool("--formula H2O --density 0.917 --title 'Water ice'", dir_);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path out = dir_ / "data" / "alpharange" / "tables" / "qec" / "Water ice.qec";
    ASSERT_EQ(CheckTableFile(out), "");
    const auto lines = Lines(out);
    EXPECT_EQ(lines[1], "WATER ICE");
    EXPECT_NE(lines[0].find("from the composition"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("(condensed)"), std::string::npos) << lines[0];
    // the mean excitation energy by the rule, stated on line 4 and explained on line 5
    EXPECT_NE(lines[3].find("mean excitation energy 75.3 eV, condensed"), std::string::npos)
        << lines[3];
    EXPECT_NE(lines[4].find("I = 75.3 eV by Bragg's rule on ln I"), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("expected error"), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("0.1-1 MeV"), std::string::npos) << lines[4];
    // the expected error as measured for the way I was obtained: by the rule here, as given next
    const std::string byRule = alpharange::physics::ExpectedErrorText(true);
    const std::string given = alpharange::physics::ExpectedErrorText(false);
    ASSERT_NE(byRule, given);
    EXPECT_TRUE(lines[4].ends_with(byRule)) << lines[4];
    const fs::path withI = dir_ / "given.qec";
    ASSERT_EQ(
        RunTool("--formula H2O --density 1 --ivalue 78 --title W --output '" + withI.string() + "'",
                dir_)
            .exitCode,
        0);
    EXPECT_TRUE(Lines(withI)[4].ends_with(given)) << Lines(withI)[4];
    // an element goes into qe
    ASSERT_EQ(RunTool("--formula Fe --density 7.874 --title iron", dir_).exitCode, 0);
    EXPECT_EQ(CheckTableFile(dir_ / "data" / "alpharange" / "tables" / "qe" / "Iron.qe"), "");
}

TEST_F(TablesTool, TheGasPhaseChangesTheTableAndTheDensityDoesNot) {
    const auto table = [&](const std::string& options, const std::string& name) {
        const fs::path out = dir_ / name;
        EXPECT_EQ(
            RunTool("--formula H2O --title W --output '" + out.string() + "' " + options, dir_)
                .exitCode,
            0);
        auto lines = Lines(out);
        return std::vector<std::string>(lines.begin() + 10, lines.end());
    };
    const auto liquid = table("--density 1", "liquid.qec");
    const auto dense = table("--density 2", "dense.qec");
    const auto vapour = table("--density 1 --gas", "vapour.qec");
    ASSERT_EQ(liquid.size(), 122u);
    EXPECT_EQ(liquid, dense);
    int differ = 0;
    for (std::size_t i = 0; i < liquid.size(); ++i) differ += liquid[i] != vapour[i];
    EXPECT_GT(differ, 100);
}

TEST_F(TablesTool, RefusesBadInputAndWritesNothing) {
    struct Case {
        std::string args;
        std::string message;
    };
    const std::string common =
        " --ivalue 75 --title T --output '" + (dir_ / "x.qec").string() + "'";
    const Case cases[] = {
        {"--formula H2Xx --density 1" + common, "unknown element 'Xx'"},
        {"--fractions H:0.5,O:0.4 --density 1" + common, "add up to 0.9, not 1"},
        {"--formula H2O --density -1" + common, "density \"-1\" must be a number above 0"},
        {"--formula H2O --density abc" + common, "density \"abc\""},
        {"--formula H2O --density 1 --ivalue nan --title T --output '" + (dir_ / "x.qec").string() +
             "'",
         "mean excitation energy \"nan\""},
        {"--formula H2O --density 0" + common, "density \"0\" must be a number above 0"},
        {"--formula H2O --density inf" + common, "density \"inf\""},
        {"--formula H2O --density 1 --ivalue 5 --title T --output '" + (dir_ / "x.qec").string() +
             "'",
         "mean excitation energy \"5\" must be a number from 10 to 2000"},
        {"--formula H2O --density 1 --ivalue 2001 --title T --output '" +
             (dir_ / "x.qec").string() + "'",
         "mean excitation energy \"2001\""},
        {"--fractions H:0.11,O:0.8902 --density 1" + common, "add up to 1.0002, not 1"},
        {"--formula H2O --density 1 --ivalue 75 --title 'two\nlines' --output '" +
             (dir_ / "x.qec").string() + "'",
         "the title must be one line"},
        {"--formula H2O --density 1 --ivalue 75 --title T --output", "needs a value"},
        {"--formula H2O --density 1 --title " + std::string(300, 'A'), "too long for a file name"},
        {"--formula H2O --fractions H:1 --density 1" + common,
         "give either a formula or weight fractions"},
        {"--bogus", "unknown option '--bogus'"},
        {"--all", "needs a value"},
        {"--formula '" + std::string(30000, '(') + "' --density 1" + common,
         "groups nested deeper than 32"},
        {"--formula U" + std::string(307, '9') + " --density 1" + common, "bad count '999"},
        {"--formula c9h10 --density 1" + common, "element symbols begin with a capital letter"},
        {"--formula 'H2O\u2013' --density 1" + common, "unexpected '\u2013' at position 4"},
        {"--fractions H:0.5,H:0.5 --density 1" + common, "H is given twice"},
        // named after the title: the name and the temporary file's must fit a folder, unhidden
        {"--formula H2O --density 1 --title " + std::string(252, 'A'), "256 bytes, at most 255"},
        {"--formula H2O --density 1 --title .profile", "would hide the file"},
        // what every reader would refuse is not written, in the reader's words
        {"--formula H2O --density 1 --title " + std::string(65600, 'A') + " --output '" +
             (dir_ / "x.qec").string() + "'",
         "not written: line 2: longer than 65536 bytes"},
        {"--formula HU1000000 --density 1" + common, "line 3: the fraction of H is not a number"},
        // a file name the module could not read back
        {"--formula H2O --density 1 --title 'caf\xE9'", "the title is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunTool(c.args, dir_);
        const std::string shown = c.args.substr(0, 80);
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
        if (r.err.find("usage:") == std::string::npos) {  // else the usage follows the line
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n" << r.err;
            EXPECT_LT(r.err.size(), 300u) << shown;
        }
        EXPECT_FALSE(fs::exists(dir_ / "x.qec")) << shown;
        EXPECT_FALSE(fs::exists(dir_ / "data")) << shown;
    }
    // the longest name a folder takes is written
    ASSERT_EQ(RunTool("--formula H2O --density 1 --title " + std::string(251, 'A'), dir_).exitCode,
              0);
    EXPECT_EQ(CheckTableFile(dir_ / "data" / "alpharange" / "tables" / "qec" /
                             ("A" + std::string(250, 'a') + ".qec")),
              "");
    // a folder that cannot be created (a file stands in its way): one line, exit 2, nothing left
    std::ofstream(dir_ / "file") << "x";
    const ToolRun r = RunTool("--formula H2O --density 1 --ivalue 75 --title T --output '" +
                                  (dir_ / "file" / "sub" / "x.qec").string() + "'",
                              dir_);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot create folder"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // a missing folder is made
    const fs::path nested = dir_ / "new" / "deeper" / "x.qec";
    EXPECT_EQ(
        RunTool("--formula H2O --density 1 --title T --output '" + nested.string() + "'", dir_)
            .exitCode,
        0);
    EXPECT_EQ(CheckTableFile(nested), "");
}

TEST_F(TablesTool, ReplacesAnExistingFileOnlyWithForce) {
    const fs::path out = dir_ / "mine.qec";
    std::ofstream(out) << "my own notes";
    const std::string args = "--formula H2O --density 1 --title T --output '" + out.string() + "'";
    const ToolRun refused = RunTool(args, dir_);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("give --force to replace it"), std::string::npos) << refused.err;
    EXPECT_EQ(Lines(out), std::vector<std::string>{"my own notes"});
    ASSERT_EQ(RunTool(args + " --force", dir_).exitCode, 0);
    EXPECT_EQ(CheckTableFile(out), "");
    EXPECT_FALSE(fs::exists(dir_ / "mine.qec.tmp"));
}

TEST_F(TablesTool, NeverWritesThroughAPlantedLink) {
    const fs::path victim = dir_ / "victim";
    std::ofstream(victim) << "keep me";
    const fs::path out = dir_ / "x.qec";
    const std::string args = "--formula H2O --density 1 --title T --output '" + out.string() + "'";
    // a link where the temporary file used to be
    fs::create_symlink(victim, dir_ / "x.qec.tmp");
    ASSERT_EQ(RunTool(args, dir_).exitCode, 0);
    EXPECT_EQ(Lines(victim), std::vector<std::string>{"keep me"});
    EXPECT_EQ(CheckTableFile(out), "");
    // the target a link, also one to nothing, or a FIFO: refused with and without --force, and
    // left as it is
    const std::string refusal = out.string() + ": is a symbolic link, not a regular file";
    for (const fs::path& to : {victim, dir_ / "nothing"}) {
        fs::remove(out);
        fs::create_symlink(to, out);
        for (const char* force : {"", " --force"}) {
            const ToolRun refused = RunTool(args + force, dir_);
            EXPECT_EQ(refused.exitCode, 2) << to << force;
            EXPECT_NE(refused.err.find(refusal), std::string::npos) << refused.err;
            EXPECT_EQ(fs::read_symlink(out), to);
        }
        EXPECT_EQ(Lines(victim), std::vector<std::string>{"keep me"});
        EXPECT_FALSE(fs::exists(dir_ / "nothing"));
    }
    fs::remove(out);
    ASSERT_EQ(mkfifo(out.c_str(), 0644), 0);
    const ToolRun refused = RunTool(args + " --force", dir_);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(out.string() + ": is a FIFO (a named pipe), not a regular file"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(fs::is_fifo(out));
}

TEST_F(TablesTool, ConcurrentWritersLeaveOneWholeTable) {
    const fs::path folder = dir_ / "out";
    fs::create_directories(folder);
    const fs::path out = folder / "x.qec";
    constexpr int kWriters = 20;
    for (int round = 0; round < 5; ++round) {
        // every writer its own title, so that the file shows whose table it holds
        std::string script;
        for (int w = 0; w < kWriters; ++w) {
            script += "('" + std::string(ALPHARANGE_TABLES_TOOL) +
                      "' --formula H2O --density 1 --force --title W" + std::to_string(w) +
                      " --output '" + out.string() + "' >/dev/null 2>>'" +
                      (dir_ / "errors").string() + "' || echo failed >>'" +
                      (dir_ / "errors").string() + "') & ";
        }
        ASSERT_EQ(std::system(("sh -c \"" + script + "wait\"").c_str()), 0);
        std::ifstream errors(dir_ / "errors");
        const std::string messages((std::istreambuf_iterator<char>(errors)), {});
        ASSERT_EQ(messages, "") << "round " << round;
        ASSERT_EQ(CheckTableFile(out), "") << "round " << round;
        const std::string title = Lines(out)[1];
        EXPECT_TRUE(title.starts_with("W") && std::stoi(title.substr(1)) < kWriters) << title;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"x.qec"}) << "round " << round;
    }
}

TEST_F(TablesTool, OfConcurrentWritersOfANewFileWithoutForceExactlyOneWins) {
    constexpr int kWriters = 20;
    for (int round = 0; round < 5; ++round) {
        const fs::path folder = dir_ / ("round" + std::to_string(round));
        fs::create_directories(folder);
        const fs::path out = folder / "x.qec";
        // each writer's exit code and messages in files of its own, beside the table's folder
        std::string script;
        for (int w = 0; w < kWriters; ++w) {
            const std::string log = (dir_ / ("w" + std::to_string(w))).string();
            script += "('" + std::string(ALPHARANGE_TABLES_TOOL) +
                      "' --formula H2O --density 1 --title W" + std::to_string(w) + " --output '" +
                      out.string() + "' >'" + log + ".out' 2>'" + log + ".err'; echo $? >'" + log +
                      ".code') & ";
        }
        const fs::path scriptFile = dir_ / "writers.sh";
        std::ofstream(scriptFile) << script << "wait\n";
        ASSERT_EQ(std::system(("sh '" + scriptFile.string() + "'").c_str()), 0);
        int winner = -1;
        for (int w = 0; w < kWriters; ++w) {
            const fs::path log = dir_ / ("w" + std::to_string(w));
            const std::string code = Lines(log.string() + ".code").at(0);
            const std::vector<std::string> said = Lines(log.string() + ".out");
            const std::vector<std::string> err = Lines(log.string() + ".err");
            if (code == "0") {
                EXPECT_EQ(winner, -1)
                    << "round " << round << ": writers " << winner << " and " << w << " both wrote";
                winner = w;
                EXPECT_EQ(said.at(0), "Wrote " + out.string());
            } else {
                EXPECT_EQ(code, "2") << "round " << round << ", writer " << w;
                EXPECT_TRUE(said.empty() || !said[0].starts_with("Wrote")) << said[0];
                EXPECT_EQ(err, std::vector<std::string>{"alpharange-tables: " + out.string() +
                                                        ": exists and is left alone; give "
                                                        "--force to replace it"});
            }
        }
        ASSERT_NE(winner, -1) << "round " << round;
        EXPECT_EQ(Lines(out).at(1), "W" + std::to_string(winner));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"x.qec"}) << "round " << round;
    }
}
