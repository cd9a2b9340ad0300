// alpharange-calc on hostile input: what it writes is what it claims. Every number finite or the
// row refused with exit 1; the JSON valid UTF-8 and complete however the output ends; a title's
// control characters never sent to the terminal; a long layer file held a block at a time.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/address_sanitizer.h"
#include "tests/calc/built_tables.h"
#include "tests/tools/command_run.h"

namespace fs = std::filesystem;

// The address sanitizer holds freed memory back (its quarantine) and slows the command tenfold:
// the memory of a long stack is measured in the builds without it.

namespace {

using CalcRun = alpharange::testing::CommandRun;
using alpharange::testing::Slurp;

fs::path Dir() { return alpharange::testing::TestFolder("alpharange-calc-limits-"); }

class CalcOutput : public ::testing::Test {};

// The command with args (shell words) in the built tables' folder; input, when given, on its
// standard input.
CalcRun Calc(const std::string& args, const std::string& input = "") {
    const fs::path dir = Dir();
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    return alpharange::testing::RunShell("cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) +
                                             "' && '" + ALPHARANGE_CALC_TOOL + "' " + args + " <'" +
                                             (dir / "in.txt").string() + "'",
                                         dir);
}

// "" when text is one JSON value in UTF-8 (Python's strict decoder and parser), else why not.
std::string JsonProblem(const std::string& text) {
    const fs::path file = Dir() / "check.json";
    std::ofstream(file, std::ios::binary) << text;
    const std::string command =
        "python3 -c 'import json,sys; "
        "json.loads(open(sys.argv[1],\"rb\").read().decode(\"utf-8\"))' '" +
        file.string() + "' 2>&1";
    std::string why;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) why += buffer;
        if (pclose(p) != 0 && why.empty()) why = "not JSON";
    }
    return why;
}

// The built water table with line 2 (title) and line 4 (density) replaced, at path.
void WaterWith(const fs::path& path, const std::string& title, const std::string& line4) {
    std::string text = Slurp(alpharange::calc::testing::BuiltTable("qec/Water, liquid.qec"));
    std::istringstream lines(text);
    std::string out, line;
    for (int n = 1; std::getline(lines, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += (n == 2 && !title.empty()   ? title
                : n == 4 && !line4.empty() ? line4
                                           : line) +
               "\r\n";
    }
    std::ofstream(path, std::ios::binary) << out;
}

// A table whose first row's detour factor, projected over CSDA range, is not a finite double.
void InfiniteDetour(const fs::path& path) {
    std::string text = Slurp(alpharange::calc::testing::BuiltTable("qec/Water, liquid.qec"));
    std::istringstream lines(text);
    std::string out, line;
    for (int n = 1; std::getline(lines, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 11) {  // the first row: CSDA 1e-300, projected 1e300
            std::istringstream f(line);
            std::string e, s1, s2, s3;
            f >> e >> s1 >> s2 >> s3;
            line = e + " " + s1 + " " + s2 + " " + s3 + " 1.000E-300 1.000E+300 1.000E+00";
        }
        out += line + "\r\n";
    }
    std::ofstream(path, std::ios::binary) << out;
}

TEST_F(CalcOutput, EveryNumberFiniteTheJsonWholeTheMessageOneLine) {
    const fs::path dir = Dir();
    WaterWith(dir / "thin.qec", "", "Density 4.9e-324 g/cm3");
    WaterWith(dir / "evil.qec", "EVIL \"X\", \x1B]0;owned\x07 \x1B[31mRED\xC2\x9B", "");
    InfiniteDetour(dir / "detour.qec");
    fs::copy_file(alpharange::calc::testing::BuiltTable("qec/Water, liquid.qec"),
                  dir / "w\xFF\xFE.qec");
    const std::string d = "'" + dir.string() + "/";
    struct Case {
        std::string args, input;
        int code;
        std::string message;  // in the one line of standard error; "" for none
        std::string written;  // in standard output; "" for nothing written at all
    };
    const Case cases[] = {
        // a density whose lengths would not be finite, however it arrives
        {"at water 5 --density 4.9e-324 --json", "", 2,
         "--density '4.9e-324': density 4.94066e-324 g/cm3: must be a number from 1e-100 to 1e100",
         ""},
        {"through 5 water@4.9e-324 1um --json", "", 2, "layer 1: density 4.94066e-324 g/cm3", ""},
        {"at " + d + "thin.qec' 5 --json", "", 2, "thin.qec: line 4: density 4.94066e-324", ""},
        {"at water 5 --density 1e100 --csv", "", 0, "", "1e+100,"},
        // a thickness or range that is no finite mass thickness
        {"range-to-energy water 1e300m --density 1e100 --json", "", 1, "1e+300 m is too thick", ""},
        {"through 5 water@1e100 1e300m --json", "", 1, "layer 1: 1e+300 m is too thick", ""},
        // a table whose detour factor would not be finite: refused as it is read, nothing written
        {"at " + d + "detour.qec' --energies - --json", "5\n0.001\n", 2,
         "detour.qec: line 11: projected range 1e+300 above the CSDA range 1e-300 (a detour "
         "factor above 1)",
         ""},
        // a refused stream: the rows before it, and the JSON closed with the reason
        {"at water --energies - --json", "5\n6\nseven\n", 2, "line 3: 'seven' is not an energy",
         "\"error\": \"standard input: line 3: 'seven' is not an energy"},
        {"through 5.3 --layers - --json", "mylar 12um\nbogus 1um\n", 2,
         "layer 2: no table is called 'bogus'", "\"layer\": 1,"},
        {"through 5.3 --layers - --json", "mylar 12um\nair 3\n", 2, "line 2: 3: give a unit",
         "\"layer\": 1,"},
        // a file name that is not UTF-8: each stray byte read as Latin-1
        {"at " + d + "w\xFF\xFE.qec' 5 --json", "", 0, "", "w\xC3\xBF\xC3\xBE.qec\""},
        // a title's quote, comma and control characters: escaped in JSON, quoted in CSV
        {"at " + d + "evil.qec' 5 --json", "", 0, "",
         "\"material\": \"EVIL \\\"X\\\", \\u001b]0;owned\\u0007 \\u001b[31mRED\\u009b\""},
        {"through 5 " + d + "evil.qec' 1um --csv", "", 0, "",
         "1,\"EVIL \"\"X\"\", \x1B]0;owned\x07 \x1B[31mRED\xC2\x9B\","},
    };
    for (const Case& c : cases) {
        const CalcRun r = Calc(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "") << c.args;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        }
        if (c.written.empty()) {
            EXPECT_EQ(r.out, "") << c.args;
            continue;
        }
        EXPECT_NE(r.out.find(c.written), std::string::npos) << c.args << "\n" << r.out;
        if (c.args.find("--json") != std::string::npos) {
            EXPECT_EQ(JsonProblem(r.out), "") << c.args << "\n" << r.out;
        }
        for (const char* word : {"inf", "nan"})
            EXPECT_EQ(r.out.find(word), std::string::npos) << c.args << "\n" << r.out;
    }
}

// A title's control characters reach the terminal as escapes, in every text output.
TEST_F(CalcOutput, TextShowsATitlesControlCharactersEscaped) {
    const fs::path dir = Dir();
    WaterWith(dir / "evil.qec", "EVIL\x1B]0;owned\x07\x1B[2J\xC2\x9B", "");
    const std::string path = "'" + (dir / "evil.qec").string() + "'";
    for (const std::string& args :
         {"at " + path + " 5", "range-to-energy " + path + " 10um", "through 5 " + path + " 1um"}) {
        const CalcRun r = Calc(args);
        ASSERT_EQ(r.code, 0) << args << "\n" << r.err;
        EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << args;
        EXPECT_EQ(r.out.find('\x07'), std::string::npos) << args;
        EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos) << args;
        // through's material column holds the escaped title's beginning
        const bool column = args.starts_with("through");
        EXPECT_NE(r.out.find(column ? "EVIL\\x1B]0;owned\\\u2026"
                                    : "EVIL\\x1B]0;owned\\x07\\x1B[2J\\u009B"),
                  std::string::npos)
            << args << "\n"
            << r.out;
    }
}

// Every line of the text output fits 100 columns: long titles and paths shortened with an
// ellipsis, prose broken at blanks.
TEST_F(CalcOutput, TextFitsOneHundredColumns) {
    const fs::path dir =
        Dir() / "a folder with a long name to make the path of the table long enough";
    fs::create_directories(dir);
    const std::string title =
        "A MATERIAL WHOSE TITLE RUNS ON FOR LONGER THAN ANY COLUMN OF THE TEXT";
    WaterWith(dir / "long.qec", title, "");
    const std::string path = "'" + (dir / "long.qec").string() + "'";
    for (const std::string& args : std::vector<std::string>{
             "at " + path + " 5", "at 79-Au 5.3", "range-to-energy " + path + " 10um",
             "through 5.3 " + path + " 10um mylar 12um air 3cm", "through 100 water 10um water 1mm",
             "through 5.3 water 40.5um", "through 5.3 79-Au 20um --unit-energy keV"}) {
        const CalcRun r = Calc(args);
        ASSERT_EQ(r.code, 0) << args << "\n" << r.err;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            std::size_t chars = 0;
            for (const unsigned char c : line) chars += (c & 0xC0) != 0x80;
            EXPECT_LE(chars, 100u) << args << "\n" << line;
        }
        if (args.find("long.qec") != std::string::npos)
            EXPECT_NE(r.out.find("A MATERIAL WHOSE"), std::string::npos) << r.out;
        if (args.starts_with("at ") && args.find("long.qec") != std::string::npos) {
            EXPECT_EQ(r.out.find(title), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("\u2026"), std::string::npos) << r.out;
        }
    }
}

// A stack of a million layers from a file is passed a block at a time: the command's memory
// stays far below what holding every layer would take (some 150 bytes a layer).
TEST_F(CalcOutput, AMillionLayersInBoundedMemory) {
#ifdef ALPHARANGE_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer's own memory would hide the command's";
#endif
    {
        std::ofstream in(Dir() / "layers.txt");
        for (int k = 0; k < 1000000; ++k) in << "water 0.1nm\n";
    }
    const CalcRun r = Calc("through 200 --layers '" + (Dir() / "layers.txt").string() + "' --csv");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1000001);
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 60 * 1024) << "KB at most, of the largest child";
}

}  // namespace
