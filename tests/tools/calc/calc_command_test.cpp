// The alpharange-calc command: its outputs, its exit codes and its one-line refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/table_reader.h"
#include "tests/calc/built_tables.h"
#include "tests/tools/command_run.h"

namespace fs = std::filesystem;

namespace {

using CalcRun = alpharange::testing::CommandRun;
using alpharange::testing::Slurp;

// A folder of this test's own (the tests run side by side), removed after the test.
fs::path TestDir() { return alpharange::testing::TestFolder("alpharange-calc-"); }

class CalcCommand : public ::testing::Test {};

// Runs the command with args (shell words) in the built tables' folder, so names resolve there;
// standard input is TestDir()/in.txt when input is set.
CalcRun Calc(const std::string& args, const std::string& input = "") {
    const fs::path dir = TestDir();
    const std::string in = input.empty() ? "/dev/null" : (dir / "in.txt").string();
    return alpharange::testing::RunShell("cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) +
                                             "' && '" + ALPHARANGE_CALC_TOOL + "' " + args + " <'" +
                                             in + "'",
                                         dir);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    return lines;
}

// The 5 MeV row of the built water table as the file gives it, and the table's density.
struct WaterAt5MeV {
    double electronic = 0, nuclear = 0, total = 0;  // MeV cm2/g
    double csda = 0, projected = 0;                 // g/cm2
    double density = 0;                             // g/cm3
};

WaterAt5MeV ReadWaterAt5MeV() {
    const std::string path = std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/qec/Water, liquid.qec";
    const alpharange::TableReadResult read = alpharange::ReadTableFile(path);
    EXPECT_TRUE(read.status.ok()) << read.status.error();
    const alpharange::MaterialTableData& t = read.table.rows;
    WaterAt5MeV row;
    row.density = alpharange::calc::testing::Built("qec/Water, liquid.qec").density().value_or(0);
    EXPECT_GT(row.density, 0);
    for (int i = 1; i <= alpharange::TableRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (t.Energy[k] != 5.0) continue;
        row.electronic = t.StoppingPower[alpharange::Power::Electronic][k];
        row.nuclear = t.StoppingPower[alpharange::Power::Nuclear][k];
        row.total = t.StoppingPower[alpharange::Power::Total][k];
        row.csda = t.Range[alpharange::Ranges::Csda][k];
        row.projected = t.Range[alpharange::Ranges::Projected][k];
        return row;
    }
    ADD_FAILURE() << path << " has no row at 5 MeV";
    return row;
}

// A CSV header line and one row: each field's number by its column's name (NaN when missing).
struct CsvRow {
    std::map<std::string, std::string> fields;
    CsvRow(const std::string& header, const std::string& row) {
        std::istringstream names(header), values(row);
        for (std::string name, value; std::getline(names, name, ',');) {
            std::getline(values, value, ',');
            fields[name] = value;
        }
    }
    double operator[](const std::string& name) const {
        const auto it = fields.find(name);
        return it == fields.end() ? std::nan("") : std::strtod(it->second.c_str(), nullptr);
    }
};

// The log-log lookup at a row's own energy gives exp(log(x)): x to within an ulp or two.
void ExpectUlpsOf(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-14) << what;
}

// A value as the text output shows it: four significant figures.
std::string Four(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

TEST_F(CalcCommand, TheThreeSubcommandsInCsv) {
    const WaterAt5MeV water = ReadWaterAt5MeV();
    const CalcRun at = Calc("at water 5 --csv");
    ASSERT_EQ(at.code, 0) << at.err;
    const auto lines = Lines(at.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "energy_MeV,electronic_MeV_cm2_g,nuclear_MeV_cm2_g,total_MeV_cm2_g,csda_range_g_cm2,"
              "projected_range_g_cm2,detour,density_g_cm3,total_keV_um,csda_range_um,"
              "projected_range_um,range_straggling_g_cm2,range_straggling_um");
    // Water at 5 MeV is a row of the table: the row's values, and in keV/um and um through the
    // table's density.
    EXPECT_TRUE(lines[1].starts_with("5,")) << lines[1];
    const CsvRow row(lines[0], lines[1]);
    ExpectUlpsOf(row["electronic_MeV_cm2_g"], water.electronic, "electronic");
    ExpectUlpsOf(row["nuclear_MeV_cm2_g"], water.nuclear, "nuclear");
    ExpectUlpsOf(row["total_MeV_cm2_g"], water.total, "total");
    ExpectUlpsOf(row["csda_range_g_cm2"], water.csda, "CSDA range");
    ExpectUlpsOf(row["projected_range_g_cm2"], water.projected, "projected range");
    EXPECT_EQ(row["density_g_cm3"], water.density);
    ExpectUlpsOf(row["total_keV_um"], water.total * water.density / 10, "keV/um");
    ExpectUlpsOf(row["csda_range_um"], water.csda / water.density * 1e4, "CSDA range in um");
    ExpectUlpsOf(row["projected_range_um"], water.projected / water.density * 1e4,
                 "projected range in um");

    // The row's own CSDA range, in um, gives back the row's energy.
    char csdaUm[40];
    std::snprintf(csdaUm, sizeof csdaUm, "%.17gum", water.csda / water.density * 1e4);
    const CalcRun back = Calc(std::string("range-to-energy water ") + csdaUm + " --csv");
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(Lines(back.out)[0], "range_g_cm2,energy_MeV");
    double range = 0, energy = 0;
    ASSERT_EQ(std::sscanf(Lines(back.out)[1].c_str(), "%lf,%lf", &range, &energy), 2);
    ExpectUlpsOf(range, water.csda, "range");
    EXPECT_NEAR(energy, 5, 1e-12);

    const CalcRun through = Calc("through 5.3MeV mylar 12um air 3cm --csv");
    ASSERT_EQ(through.code, 0) << through.err;
    const auto layers = Lines(through.out);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0],
              "layer,material,file,thickness_g_cm2,energy_in_MeV,energy_out_MeV,"
              "energy_deposited_MeV,stopped,stop_depth_um,energy_out_sigma_MeV,stop_depth_sigma_um,"
              "straggling_regime");
    EXPECT_TRUE(
        layers[1].starts_with("1,POLYETHYLENE TEREPHTHALATE (MYLAR),qec/Mylar (PET).qec,"
                              "0.00168,5.3,"))
        << layers[1];
    EXPECT_NE(layers[1].find(",no,,"), std::string::npos) << layers[1];
    EXPECT_TRUE(layers[2].starts_with("2,\"AIR, DRY (NEAR SEA LEVEL)\","));
    EXPECT_NE(layers[2].find(",0,"), std::string::npos);
    EXPECT_NE(layers[2].find(",yes,"), std::string::npos);
}

TEST_F(CalcCommand, TextAndJsonForPeopleAndPrograms) {
    const WaterAt5MeV water = ReadWaterAt5MeV();
    const CalcRun text = Calc("through 5.3MeV mylar 12um air 3cm");
    ASSERT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("path-length effects are not included"), std::string::npos);
    EXPECT_NE(text.out.find("The ion stops "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" cm from the front of layer 2.\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" cm \u00b1 0.0"), std::string::npos) << text.out;
    const CalcRun units =
        Calc("at water 5 --unit-energy keV --unit-stopping keV/um --unit-length mm");
    ASSERT_EQ(units.code, 0) << units.err;
    EXPECT_NE(units.out.find("5000"), std::string::npos) << units.out;
    for (const std::string& shown :
         {Four(water.total * water.density / 10), Four(water.csda / water.density * 10)})
        EXPECT_NE(units.out.find(" " + shown + " "), std::string::npos) << shown << "\n"
                                                                        << units.out;
    const CalcRun json = Calc("at water 5 --json");
    ASSERT_EQ(json.code, 0);
    EXPECT_NE(json.out.find("\"material\": \"WATER, LIQUID\", \"file\": \"qec/Water, liquid.qec\""),
              std::string::npos)
        << json.out;
    const std::string key = "\"total_MeV_cm2_g\": ";
    const std::size_t total = json.out.find(key);
    ASSERT_NE(total, std::string::npos) << json.out;
    ExpectUlpsOf(std::strtod(json.out.c_str() + total + key.size(), nullptr), water.total,
                 "total in JSON");
    EXPECT_TRUE(json.out.ends_with("]}\n"));
    // layers are counted from 1 in JSON as in the text: the ion stops in the air, layer 2
    const CalcRun stack = Calc("through 5.3MeV mylar 12um air 3cm --json");
    ASSERT_EQ(stack.code, 0) << stack.err;
    EXPECT_NE(stack.out.find("\"stopped_in_layer\": 2,"), std::string::npos) << stack.out;
    const CalcRun help = Calc("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* example : {"alpharange-calc at water", "range-to-energy water 40um",
                                "through 5.3MeV mylar 12um air 3cm"})
        EXPECT_NE(help.out.find(example), std::string::npos) << example;
}

// Without --unit-length the text gives each length in the unit that reads it as 1 to 1000 (cm to
// 100 cm): the CSV's micrometres converted by hand.
TEST_F(CalcCommand, TextLengthsInTheUnitThatReadsBest) {
    struct Case {
        const char* args;
        const char* unit;
        double perMicrometre;
    };
    const Case cases[] = {
        {"water 0.001", "nm", 1e3}, {"water 5.3", "um", 1},  {"water 60", "mm", 1e-3},
        {"water 1000", "cm", 1e-4}, {"air 1000", "m", 1e-6},
    };
    for (const Case& c : cases) {
        const CalcRun csv = Calc(std::string("at ") + c.args + " --csv");
        ASSERT_EQ(csv.code, 0) << csv.err;
        const std::vector<std::string> rows = Lines(csv.out);
        std::vector<std::string> fields;
        std::istringstream row(rows.at(1));
        for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
        const double um = std::stod(fields.at(9));  // csda_range_um
        const std::string shown = Four(um * c.perMicrometre) + " " + c.unit;
        const CalcRun text = Calc(std::string("at ") + c.args);
        EXPECT_NE(text.out.find(" " + shown + " "), std::string::npos) << shown << "\n" << text.out;
    }
    EXPECT_NE(Calc("range-to-energy water 1mm 40um").out.find("1.000 mm"), std::string::npos);
    const CalcRun zero = Calc("through 5.3 mylar 0um air 1cm");
    EXPECT_NE(zero.out.find(" 0 um "), std::string::npos) << zero.out;
}

// A unit typed as a word of its own reads as the unit joined to its number.
TEST_F(CalcCommand, AUnitAsTheNextWord) {
    const std::pair<const char*, const char*> same[] = {
        {"through 5.3 MeV mylar 12 um air 1 cm", "through 5.3MeV mylar 12um air 1cm"},
        {"range-to-energy water 40 um 1 mm", "range-to-energy water 40um 1mm"},
        {"at water 5.3 MeV 2 MeV/u", "at water 5.3MeV 2MeV/u"},
    };
    for (const auto& [spaced, joined] : same) {
        const CalcRun a = Calc(std::string(spaced) + " --csv");
        ASSERT_EQ(a.code, 0) << spaced << "\n" << a.err;
        EXPECT_EQ(a.out, Calc(std::string(joined) + " --csv").out) << spaced;
        EXPECT_GT(Lines(a.out).size(), 2u) << spaced;
    }
}

TEST_F(CalcCommand, RefusalsAreOneLineWithTheirExitCode) {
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
        {"range-to-energy water 1m", 1, "'1m' (100 g/cm2) is outside the CSDA ranges of WATER"},
        {"at water 5,3", 2, "'5,3': use a decimal point: 5.3"},
        {"through 5.3 mylar 12,5 um", 2, "layer 1: '12,5': use a decimal point: 12.5"},
        {"through 5.3 air@0,0012 1cm", 2, "layer 1: 'air@0,0012': use a decimal point: 0.0012"},
        {"at water 5 --density 1,2", 2, "--density '1,2': use a decimal point: 1.2"},
        {"at water '5 GeV'", 1, "'5 GeV' (5000 MeV) is outside the table of WATER, LIQUID"},
        {"at water 1000.0001", 1, "1000.0001 MeV is outside the table"},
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

// Every number the command reads, an argument or an option's value, by the one grammar: the
// ordinary form read, hex, inf, nan and a decimal comma refused as bad usage, in the same words.
TEST_F(CalcCommand, EveryNumberArgumentReadsTheSameForms) {
    const char* entries[] = {"at water {}", "at water 5 --density {}", "through 5.3 mylar {}um",
                             "through 5.3 mylar@{} 12um", "range-to-energy water {}um"};
    struct Form {
        const char* number;
        int code;
        const char* words;
    };
    const Form forms[] = {
        {"0.5", 0, ""},
        {"0x1", 2, "write the number in decimal, not hexadecimal"},
        {"-0x1p0", 2, "write the number in decimal, not hexadecimal"},
        {"inf", 2, ""},
        {"nan", 2, ""},
        {"0,5", 2, "use a decimal point: 0.5"},
    };
    for (const std::string entry : entries) {
        for (const Form& f : forms) {
            std::string args = entry;
            args.replace(args.find("{}"), 2, f.number);
            const CalcRun r = Calc(args);
            EXPECT_EQ(r.code, f.code) << args << "\n" << r.err;
            EXPECT_NE(r.err.find(f.words), std::string::npos) << args << "\n" << r.err;
            if (f.code != 0) EXPECT_EQ(Lines(r.err).size(), 1u) << args << "\n" << r.err;
        }
    }
}

// Any table file by its path; without a density line the linear columns are left out, a length is
// refused naming the table, and --density supplies one.
TEST_F(CalcCommand, AnyTableFileWithOrWithoutDensity) {
    const fs::path dir = TestDir();
    std::string text = Slurp(alpharange::calc::testing::BuiltTable("qec/Water, liquid.qec"));
    const std::size_t line4 = text.find("Density");
    text.replace(line4, text.find("\r\n", line4) - line4, "no density stated");
    const fs::path file = dir / "bare table.qec";
    std::ofstream(file, std::ios::binary) << text;
    const std::string path = "'" + file.string() + "'";

    const CalcRun csv = Calc("at " + path + " 5 --csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(Lines(csv.out)[0],
              "energy_MeV,electronic_MeV_cm2_g,nuclear_MeV_cm2_g,total_MeV_cm2_g,csda_range_g_cm2,"
              "projected_range_g_cm2,detour,range_straggling_g_cm2");
    const CalcRun text1 = Calc("at " + path + " 5");
    ASSERT_EQ(text1.code, 0) << text1.err;
    EXPECT_NE(text1.out.find("g/cm2"), std::string::npos) << text1.out;
    const CalcRun length = Calc("at " + path + " 5 --unit-length um");
    EXPECT_EQ(length.code, 1);
    EXPECT_NE(length.err.find("WATER, LIQUID (" + file.string() + ") states no density"),
              std::string::npos)
        << length.err;
    EXPECT_NE(length.err.find("give one with --density G_CM3"), std::string::npos) << length.err;
    const CalcRun layerLength = Calc("through 5 " + path + " 10um");
    EXPECT_EQ(layerLength.code, 1);
    EXPECT_NE(layerLength.err.find("@G_CM3, or use a mass unit"), std::string::npos)
        << layerLength.err;
    const CalcRun range = Calc("range-to-energy " + path + " 37.59um");
    EXPECT_EQ(range.code, 1);
    EXPECT_NE(range.err.find("states no density"), std::string::npos) << range.err;
    const CalcRun given = Calc("range-to-energy " + path + " 75.18um --density 2 --csv");
    ASSERT_EQ(given.code, 0) << given.err;
    EXPECT_TRUE(Lines(given.out)[1].starts_with("0.015036")) << given.out;
    // A layer of the range at 5 MeV (18.795 um at 2 g/cm3) stops the ion at its layer range,
    // within 0.15 % of the table's (calc/layer_range.h): 18.80 um.
    const CalcRun layer = Calc("through 5 " + path + "@2 18.9um --csv");
    ASSERT_EQ(layer.code, 0) << layer.err;
    EXPECT_NE(Lines(layer.out)[1].find(",yes,18.80"), std::string::npos) << layer.out;

    // A density line 4 states in a form the reader refuses: every refusal of a length says so and
    // why, and the text output notes it beside "no density".
    text.replace(line4, std::string("no density stated").size(),
                 "Density 1,2 g/cm3, mean excitation energy 75.0 eV");
    const fs::path comma = dir / "comma.qec";
    std::ofstream(comma, std::ios::binary) << text;
    const std::string why =
        "(line 4's density could not be read: 'Density 1,2 g/cm3': use a decimal point: 1.2), "
        "which um needs";
    for (const std::string& args : {"at '" + comma.string() + "' 5 --unit-length um",
                                    "through 5 '" + comma.string() + "' 10um",
                                    "range-to-energy '" + comma.string() + "' 10um"}) {
        const CalcRun r = Calc(args);
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_NE(r.err.find("states no density " + why), std::string::npos) << r.err;
    }
    const CalcRun noted = Calc("at '" + comma.string() + "' 5");
    ASSERT_EQ(noted.code, 0) << noted.err;
    EXPECT_EQ(Lines(noted.out)[1],
              "No density: line 4's density could not be read: 'Density 1,2 g/cm3': use a "
              "decimal point: 1.2")
        << noted.out;
}

TEST_F(CalcCommand, StreamsEnergiesAndNamesTheBadLine) {
    const fs::path dir = TestDir();
    {
        std::ofstream in(dir / "in.txt");
        for (int k = 0; k < 100000; ++k) in << 0.01 + k * 1e-3 << (k % 2 ? "\n" : " MeV\r\n");
    }
    const CalcRun many = Calc("at water --energies - --csv", "x");
    ASSERT_EQ(many.code, 0) << many.err;
    const auto rows = Lines(many.out);
    ASSERT_EQ(rows.size(), 100001u);
    // in the order given, each row whole, however the rows are produced
    for (std::size_t k = 1; k < rows.size(); ++k) {
        ASSERT_NEAR(std::stod(rows[k]), 0.01 + static_cast<double>(k - 1) * 1e-3, 1e-9) << rows[k];
        ASSERT_EQ(std::count(rows[k].begin(), rows[k].end(), ','), 12) << rows[k];
    }
    {
        std::ofstream in(dir / "in.txt");
        for (int k = 1; k <= 30000; ++k) in << k * 1e-2 << "\n";
        in << "5 um\n6\n";
    }
    // every row before the bad line is written, then the refusal
    const CalcRun cut = Calc("at water --energies - --csv", "x");
    EXPECT_EQ(cut.code, 2);
    EXPECT_NE(cut.err.find("line 30001: "), std::string::npos) << cut.err;
    const auto written = Lines(cut.out);
    ASSERT_EQ(written.size(), 30001u);
    EXPECT_EQ(std::stod(written.back()), 300.0);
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

// --outside skip and empty: the energies inside the table give the rows they give alone, those
// outside are left out or written without values in their place, and the exit code is 1 with the
// count on standard error; from arguments and from a stream, in every format.
TEST_F(CalcCommand, EnergiesOutsideTheTableLeftOutOrEmpty) {
    const std::vector<std::string> inside = Lines(Calc("at water 5.3 4 --csv").out);
    ASSERT_EQ(inside.size(), 3u);
    const std::string empty2000 = "2000" + std::string(12, ',');
    const std::string emptyTiny = "5e-04" + std::string(12, ',');
    const std::vector<std::string> skipped = inside;
    const std::vector<std::string> emptied = {inside[0], inside[1], emptyTiny, inside[2],
                                              empty2000};
    {
        std::ofstream in(TestDir() / "in.txt");
        in << "5.3\n0.0005\n4\n2000\n";
    }
    for (const char* source : {"at water 5.3 0.0005 4 2000", "at water --energies -"}) {
        const std::string args = source;
        const CalcRun skip = Calc(args + " --csv --outside skip", "x");
        EXPECT_EQ(skip.code, 1) << args;
        EXPECT_EQ(Lines(skip.out), skipped) << args;
        EXPECT_EQ(Lines(skip.err).size(), 1u) << skip.err;
        EXPECT_NE(skip.err.find("2 energies outside the table left out"), std::string::npos)
            << skip.err;
        EXPECT_NE(skip.err.find("0.0005 MeV is outside the table of WATER"), std::string::npos)
            << skip.err;
        const CalcRun csv = Calc(args + " --csv --outside empty", "x");
        EXPECT_EQ(csv.code, 1) << args;
        EXPECT_EQ(Lines(csv.out), emptied) << args;
        const CalcRun json = Calc(args + " --json --outside empty", "x");
        EXPECT_EQ(json.code, 1) << args;
        EXPECT_NE(json.out.find("{\"energy_MeV\": 2000, \"electronic_MeV_cm2_g\": null, "),
                  std::string::npos)
            << json.out;
        EXPECT_EQ(json.out.find(": nan"), std::string::npos) << json.out;
        EXPECT_TRUE(json.out.ends_with("\n]}\n"));
        const CalcRun text = Calc(args + " --outside empty", "x");
        EXPECT_EQ(text.code, 1) << args;
        EXPECT_NE(text.out.find("\n        2000           -           -"), std::string::npos)
            << text.out;
        const CalcRun stop = Calc(args + " --csv --outside stop", "x");
        EXPECT_EQ(stop.code, 1) << args;
        EXPECT_NE(stop.err.find("0.0005 MeV is outside"), std::string::npos) << stop.err;
    }
    // a long stream: every empty row in its place among the rows computed in batches
    {
        std::ofstream in(TestDir() / "in.txt");
        for (int k = 0; k < 20000; ++k) in << (k % 7 == 3 ? 2000.0 : 1 + k * 1e-3) << "\n";
    }
    const CalcRun many = Calc("at water --energies - --csv --outside empty", "x");
    EXPECT_EQ(many.code, 1);
    EXPECT_NE(many.err.find("2857 energies outside the table"), std::string::npos) << many.err;
    const std::vector<std::string> rows = Lines(many.out);
    ASSERT_EQ(rows.size(), 20001u);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        if ((k - 1) % 7 == 3) {
            ASSERT_EQ(rows[k], empty2000) << k;
        } else {
            ASSERT_NEAR(std::stod(rows[k]), 1 + static_cast<double>(k - 1) * 1e-3, 1e-9) << k;
            ASSERT_EQ(std::count(rows[k].begin(), rows[k].end(), ','), 12) << rows[k];
            ASSERT_NE(rows[k].find(",1,"), std::string::npos) << rows[k];  // computed: density
        }
    }
    // the text rows of the stream, formatted in batches too, in their order
    const CalcRun text = Calc("at water --energies - --outside empty", "x");
    EXPECT_EQ(text.code, 1);
    std::vector<std::string> textRows = Lines(text.out);
    ASSERT_GE(textRows.size(), 20000u);
    textRows.erase(textRows.begin(), textRows.end() - 20000);  // the header
    for (std::size_t k = 0; k < textRows.size(); ++k) {
        std::istringstream cells(textRows[k]);
        std::string energy, next;
        cells >> energy >> next;
        if (k % 7 == 3) {
            ASSERT_EQ(energy + " " + next, "2000 -") << k;
        } else {
            ASSERT_NEAR(std::stod(energy), 1 + static_cast<double>(k) * 1e-3,
                        5e-4 * std::stod(energy))
                << k;
            ASSERT_NE(next, "-") << textRows[k];
        }
    }
    const CalcRun bad = Calc("at water 5 --outside maybe");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--outside 'maybe': give stop, skip or empty"), std::string::npos);
}

TEST_F(CalcCommand, AStackOfAHundredThousandLayersFromAFile) {
    {
        std::ofstream in(TestDir() / "in.txt");
        in << "# 100 um of water, a nanometre at a time\n";
        for (int k = 0; k < 100000; ++k) in << (k % 2 ? "water 1nm\n" : "Water, liquid 1 nm\r\n");
    }
    const CalcRun many = Calc("through 20 --layers - --csv", "x");
    ASSERT_EQ(many.code, 0) << many.err;
    const auto lines = Lines(many.out);
    ASSERT_EQ(lines.size(), 100001u);
    const CalcRun one = Calc("through 20 water 100um --csv");
    ASSERT_EQ(one.code, 0) << one.err;
    // the energy out of the last thin layer is the energy out of the one thick layer
    // (the lines end "...,energy_out,deposited,no,,sigma,,regime" and the title holds a comma)
    const auto energyOut = [](const std::string& line) {
        std::vector<std::string> f;
        std::istringstream s(line);
        for (std::string x; std::getline(s, x, ',');) f.push_back(x);
        EXPECT_EQ(f.at(f.size() - 5), "no") << line;
        return std::stod(f.at(f.size() - 7));
    };
    EXPECT_NEAR(energyOut(lines.back()), energyOut(Lines(one.out)[1]), 1e-9);
    {
        std::ofstream in(TestDir() / "in.txt");
        in << "mylar 12um\nair\n";
    }
    const CalcRun bad = Calc("through 5 --layers -", "x");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("standard input: line 2: 'air' has no material or no thickness"),
              std::string::npos)
        << bad.err;
}

}  // namespace
