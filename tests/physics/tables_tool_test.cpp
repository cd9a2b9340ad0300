// The alpharange-tables command: the whole set, one user material, and refusals of bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int exitCode;
    std::string err;
};

ToolRun RunTool(const std::string& args, const fs::path& dir) {
    const fs::path errFile = dir / "stderr.txt";
    const std::string command = std::string("'") + ALPHARANGE_TABLES_TOOL + "' " + args +
                                " >/dev/null 2>'" + errFile.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

class TablesTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("alpharange_tool_test_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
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

TEST_F(TablesTool, WritesOneUserMaterial) {
    const fs::path out = dir_ / "Ice.qec";
    const ToolRun r =
        RunTool("--formula H2O --density 0.917 --ivalue 75 --title 'Water ice' --output '" +
                    out.string() + "'",
                dir_);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CheckTableFile(out), "");
    std::ifstream in(out);
    std::string line1, line2;
    std::getline(in, line1);
    std::getline(in, line2);
    EXPECT_EQ(line2, "WATER ICE\r");
    EXPECT_NE(line1.find("element parameters"), std::string::npos) << line1;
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
        {"--formula H2O --density 1 --ivalue 75 --title T", "--output is missing"},
        {"--formula H2O --fractions H:1 --density 1" + common, "either --formula or --fractions"},
        {"--bogus", "unknown option '--bogus'"},
        {"--all", "needs a value"},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunTool(c.args, dir_);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "x.qec")) << c.args;
    }
    // a folder that cannot be written: a clear message, no partial file left behind
    const ToolRun r = RunTool("--formula H2O --density 1 --ivalue 75 --title T --output '" +
                                  (dir_ / "missing" / "x.qec").string() + "'",
                              dir_);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}
