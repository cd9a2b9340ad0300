// The alpharange-calc command: its outputs, its exit codes and its one-line refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/calc/built_tables.h"

namespace fs = std::filesystem;

namespace {

struct CalcRun {
    int code;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the command with args (shell words) in the built tables' folder, so names resolve there.
CalcRun Calc(const std::string& args, const std::string& input = "") {
    const fs::path dir = fs::temp_directory_path() / "alpharange_calc_command_test";
    fs::create_directories(dir);
    const std::string in = input.empty() ? "/dev/null" : (dir / "in.txt").string();
    const std::string command = "cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) + "' && '" +
                                ALPHARANGE_CALC_TOOL + "' " + args + " <'" + in + "' >'" +
                                (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() +
                                "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out.txt"),
            Slurp(dir / "err.txt")};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    return lines;
}

TEST(CalcCommand, TheThreeSubcommandsInCsv) {
    const CalcRun at = Calc("at water 5 --csv");
    ASSERT_EQ(at.code, 0) << at.err;
    const auto lines = Lines(at.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "energy_MeV,electronic_MeV_cm2_g,nuclear_MeV_cm2_g,total_MeV_cm2_g,csda_range_g_cm2,"
              "projected_range_g_cm2,detour,density_g_cm3,total_keV_um,csda_range_um,"
              "projected_range_um,range_straggling_g_cm2,range_straggling_um");
    // water at 5 MeV is a row of the table: 885.3 MeV cm2/g, density 1, so 88.53 keV/um
    EXPECT_TRUE(lines[1].starts_with("5,")) << lines[1];
    EXPECT_NE(lines[1].find(",885.3,0.003759,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(",1,88.53,37.59,"), std::string::npos) << lines[1];

    const CalcRun back = Calc("range-to-energy water 37.59um --csv");
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(Lines(back.out)[0], "range_g_cm2,energy_MeV");
    // 37.59 um of water is the range of row 5 MeV
    double range = 0, energy = 0;
    ASSERT_EQ(std::sscanf(Lines(back.out)[1].c_str(), "%lf,%lf", &range, &energy), 2);
    EXPECT_NEAR(range, 0.003759, 1e-15);
    EXPECT_NEAR(energy, 5, 1e-12);

    const CalcRun through = Calc("through 5.3MeV mylar 12um air 3cm --csv");
    ASSERT_EQ(through.code, 0) << through.err;
    const auto layers = Lines(through.out);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0],
              "layer,material,thickness_g_cm2,energy_in_MeV,energy_out_MeV,energy_deposited_MeV,"
              "stopped,stop_depth_um,energy_out_sigma_MeV,stop_depth_sigma_um");
    EXPECT_TRUE(layers[1].starts_with("1,POLYETHYLENE TEREPHTHALATE (MYLAR),0.00168,5.3,"));
    EXPECT_NE(layers[1].find(",no,,"), std::string::npos) << layers[1];
    EXPECT_TRUE(layers[2].starts_with("2,\"AIR, DRY (NEAR SEA LEVEL)\","));
    EXPECT_NE(layers[2].find(",0,"), std::string::npos);
    EXPECT_NE(layers[2].find(",yes,"), std::string::npos);
}

TEST(CalcCommand, TextAndJsonForPeopleAndPrograms) {
    const CalcRun text = Calc("through 5.3MeV mylar 12um air 3cm");
    ASSERT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("path-length effects are not included"),
              std::string::npos);
    EXPECT_NE(text.out.find("The ion stops in layer 2."), std::string::npos) << text.out;
    const CalcRun units =
        Calc("at water 5 --unit-energy keV --unit-stopping keV/um --unit-length mm");
    ASSERT_EQ(units.code, 0) << units.err;
    EXPECT_NE(units.out.find("5000"), std::string::npos) << units.out;
    EXPECT_NE(units.out.find("88.53"), std::string::npos) << units.out;
    EXPECT_NE(units.out.find("0.03759"), std::string::npos) << units.out;
    const CalcRun json = Calc("at water 5 --json");
    ASSERT_EQ(json.code, 0);
    EXPECT_NE(json.out.find("\"title\": \"WATER, LIQUID\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"total_MeV_cm2_g\": 885.3"), std::string::npos) << json.out;
    EXPECT_TRUE(json.out.ends_with("]}\n"));
    const CalcRun help = Calc("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* example : {"alpharange-calc at water", "range-to-energy water 40um",
                                "through 5.3MeV mylar 12um air 3cm"})
        EXPECT_NE(help.out.find(example), std::string::npos) << example;
}

TEST(CalcCommand, RefusalsAreOneLineWithTheirExitCode) {
    struct Case {
        std::string args;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"at watr 5", 2, "no table is called 'watr'; nearest: WATER, LIQUID"},
        {"at wat 5", 2, "'wat' matches 2 tables"},
        {"at water 5000", 1, "5000 MeV is outside the table of WATER, LIQUID"},
        {"at water 5 --unit-energy furlong", 2, "known: eV, keV, MeV, GeV, MeV/u"},
        {"at water -5", 2, "must be above 0"},
        {"at water nan", 2, "is not an energy"},
        {"range-to-energy water 40", 2, "40: give a unit, e.g. 40um or 1.2mg/cm2"},
        {"range-to-energy water 1m", 1, "outside the CSDA ranges of WATER, LIQUID"},
        {"through 5 mylar 12", 2, "layer 1: 12: give a unit"},
        {"through 5 mylar 12um air", 2, "layer 2: 'air' has no thickness"},
        {"through 5 mylar@0 12um", 2, "after '@' give the density"},
        {"at water", 2, "give energies"},
        {"frobnicate water 5", 2, "unknown subcommand 'frobnicate'"},
        {"at water 5 --bogus", 2, "unknown option '--bogus'"},
        {"at water --energies /no/such/file", 2, "/no/such/file: cannot open"},
        {"at water 5 --density -1", 2, "--density '-1'"},
    };
    for (const Case& c : cases) {
        const CalcRun r = Calc(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST(CalcCommand, StreamsEnergiesAndNamesTheBadLine) {
    const fs::path dir = fs::temp_directory_path() / "alpharange_calc_command_test";
    fs::create_directories(dir);
    {
        std::ofstream in(dir / "in.txt");
        for (int k = 0; k < 100000; ++k) in << 0.01 + k * 1e-3 << (k % 2 ? "\n" : " MeV\r\n");
    }
    const CalcRun many = Calc("at water --energies - --csv", "x");
    ASSERT_EQ(many.code, 0) << many.err;
    EXPECT_EQ(Lines(many.out).size(), 100001u);
    {
        std::ofstream in(dir / "in.txt");
        in << "5\n# a comment\n\n6 MeV\nseven\n";
    }
    const CalcRun bad = Calc("at water --energies - --csv", "x");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("standard input: line 5: 'seven' is not an energy"), std::string::npos)
        << bad.err;
    { std::ofstream in(dir / "in.txt"); }
    const CalcRun empty = Calc("at water --energies '" + (dir / "in.txt").string() + "'");
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("no energies"), std::string::npos) << empty.err;
}

}  // namespace
