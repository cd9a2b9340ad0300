// alpharange-calc's straggling columns: the numbers the library gives, bit for bit through the
// shortest round-trip form; the columns left out, and why, for a table without composition; the
// composition the user gives; and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calc/composition.h"
#include "calc/quantity.h"
#include "calc/stack.h"
#include "calc/stack_evaluation.h"
#include "calc/stack_straggling.h"
#include "calc/straggling.h"
#include "tests/calc/built_tables.h"
#include "tests/tools/command_run.h"

namespace fs = std::filesystem;

namespace alpharange::calc {
namespace {

using testing::Built;
using testing::BuiltTable;

struct CalcRun {
    int code;
    std::string out, err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A name in this test's own folder (ctest runs tests side by side).
fs::path TestPath(const std::string& name) {
    return alpharange::testing::TestFolder("alpharange-straggling-") / name;
}

CalcRun Calc(const std::string& args) {
    const fs::path out = TestPath("out.txt");
    const fs::path err = TestPath("err.txt");
    const std::string command = std::string("'") + ALPHARANGE_CALC_TOOL + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    CalcRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::string Quote(const std::string& path) { return "'" + path + "'"; }

std::vector<std::string> Split(const std::string& line, char sep = ',') {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == sep && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    fields.push_back(field);
    return fields;
}

// The CSV output as rows of named fields.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    explicit Csv(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        header = Split(line);
        while (std::getline(in, line)) rows.push_back(Split(line));
    }
    std::optional<std::string> Field(std::size_t row, const std::string& name) const {
        for (std::size_t k = 0; k < header.size(); ++k) {
            if (header[k] == name && k < rows[row].size()) return rows[row][k];
        }
        return std::nullopt;
    }
};

std::string Shortest(double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

Straggling StragglingOf(const Table& t, std::optional<std::string_view> text = std::nullopt) {
    const auto composition = MaterialComposition(t, text);
    EXPECT_TRUE(composition) << composition.error();
    return Straggling::Build(t, composition.value()).value();
}

// A copy of the water table whose line 3 states no composition.
class TableWithoutComposition : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = TestPath("tables");
        fs::create_directories(dir_);
        std::ifstream in(BuiltTable("qec/Water, liquid.qec"), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
        text.replace(third, text.find('\r', third) - third, "");
        for (const char* name : {"a.qec", "b.qec"}) std::ofstream(dir_ / name) << text;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string File(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST(StragglingCommand, AtGivesTheLibrarysRangeStraggling) {
    const Table& water = Built("qec/Water, liquid.qec");
    const Straggling s = StragglingOf(water);
    const CalcRun r = Calc("at " + Quote(BuiltTable("qec/Water, liquid.qec")) + " 5.3 0.5 --csv");
    ASSERT_EQ(r.code, 0) << r.err;
    const Csv csv(r.out);
    ASSERT_EQ(csv.rows.size(), 2u);
    const double energies[] = {5.3, 0.5};
    for (std::size_t k = 0; k < 2; ++k) {
        const double sigma = std::sqrt(s.RangeVarianceG2PerCm4(energies[k]));
        EXPECT_EQ(csv.Field(k, "range_straggling_g_cm2"), Shortest(sigma));
        EXPECT_EQ(csv.Field(k, "range_straggling_um"),
                  Shortest(LengthOf(sigma, 1.0, units::Micrometre)));
    }
    // The text output shows it in the unit that reads best (0.32 um as 320.7 nm), with the method.
    const CalcRun text = Calc("at " + Quote(BuiltTable("qec/Water, liquid.qec")) + " 5.3");
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("Range strag."), std::string::npos) << text.out;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.4g nm", std::sqrt(s.RangeVarianceG2PerCm4(5.3)) * 1e7);
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
    EXPECT_NE(text.out.find("Lindhard-Scharff"), std::string::npos);
}

TEST(StragglingCommand, ThroughGivesTheSpreadOfEachLayer) {
    const Table& mylar = Built("qec/Mylar (PET).qec");
    const Table& air = Built("qec/Air, dry.qec");
    const Straggling sm = StragglingOf(mylar), sa = StragglingOf(air);
    const auto layer = [](const Table& t, const char* thickness) {
        return MakeLayer(t, ParseQuantity(thickness, QuantityKind::Thickness).value()).value();
    };
    const std::vector<Layer> layers = {layer(mylar, "12um"), layer(air, "3cm")};
    const auto results = PassStack(5.3, layers);
    ASSERT_TRUE(results);
    const std::vector<const Straggling*> s = {&sm, &sa};
    const auto spreads = StackSpread(results.value(), s);

    const std::string args = "through 5.3 " + Quote(BuiltTable("qec/Mylar (PET).qec")) + " 12um " +
                             Quote(BuiltTable("qec/Air, dry.qec")) + " 3cm";
    const CalcRun r = Calc(args + " --csv");
    ASSERT_EQ(r.code, 0) << r.err;
    const Csv csv(r.out);
    ASSERT_EQ(csv.rows.size(), 2u);
    EXPECT_EQ(csv.Field(0, "energy_out_sigma_MeV"), Shortest(spreads[0].energyOutSigma));
    EXPECT_EQ(csv.Field(0, "stop_depth_sigma_um"), "");
    ASSERT_EQ(csv.Field(1, "stopped"), "yes");  // 3 cm of air stops a 3.8 MeV alpha
    EXPECT_EQ(csv.Field(1, "energy_out_sigma_MeV"), "");
    EXPECT_EQ(csv.Field(1, "stop_depth_sigma_um"),
              Shortest(LengthOf(spreads[1].stopDepthSigma, *air.density(), units::Micrometre)));

    // Text: sigma and FWHM = 2.355 sigma in the energy unit asked for.
    const CalcRun text = Calc(args + " --unit-energy keV");
    ASSERT_EQ(text.code, 0) << text.err;
    char sigma[32], fwhm[32];
    std::snprintf(sigma, sizeof sigma, "%.4g", spreads[0].energyOutSigma * 1e3);
    std::snprintf(fwhm, sizeof fwhm, "%.4g", spreads[0].energyOutSigma * 1e3 * 2.35482);
    EXPECT_NE(text.out.find(std::string("  ") + sigma + " "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(std::string("  ") + fwhm + " "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("FWHM keV"), std::string::npos) << text.out;
}

// A spread outside the Gaussian's range is flagged in every format, as calc/straggling_regime.h
// judges it; a table whose range straggling leaves out its lowest energies says so.
TEST(StragglingCommand, SaysWhereTheGaussianDoesNotHold) {
    const std::string water = Quote(BuiltTable("qec/Water, liquid.qec"));
    const CalcRun csv = Calc("through 100 " + water + " 10um " + water + " 1mm --csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(Csv(csv.out).Field(0, "straggling_regime"), "thin_layer") << csv.out;
    EXPECT_EQ(Csv(csv.out).Field(1, "straggling_regime"), "gaussian") << csv.out;
    const CalcRun json = Calc("through 5.3 " + water + " 40.5um --json");
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"straggling_regime\": \"wide_spread\""), std::string::npos)
        << json.out;
    const CalcRun text = Calc("through 100 " + water + " 10um " + water + " 1mm");
    EXPECT_NE(text.out.find("\nLayer 1: the spread is outside the Gaussian's range: a thin layer"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("Layer 2: the spread"), std::string::npos) << text.out;

    const std::string gold = Quote(BuiltTable("qe/79-Au.qe"));
    for (const char* args : {"at %s 5.3", "at %s 5.3 --json", "through 5.3 %s 20um"}) {
        std::string command = args;
        command.replace(command.find("%s"), 2, gold);
        const CalcRun r = Calc(command);
        ASSERT_EQ(r.code, 0) << r.err;
        std::string flat = r.out;  // the text breaks its prose into lines of 100 columns
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        EXPECT_NE(flat.find("The range straggling of GOLD leaves out the part of the variance "
                            "below the table's first energy, 0.001 MeV"),
                  std::string::npos)
            << command << "\n"
            << r.out;
    }
    EXPECT_EQ(Calc("at " + water + " 5.3").out.find("leaves out"), std::string::npos);
}

// The spread carried through ten thousand layers of 10 nm is the spread of one layer of 100 um.
TEST(StragglingCommand, ManyThinLayersSpreadAsOneThick) {
    const fs::path file = TestPath("layers.txt");
    {
        std::ofstream out(file);
        for (int k = 0; k < 10000; ++k) out << BuiltTable("qec/Water, liquid.qec") << " 10nm\n";
    }
    const CalcRun many = Calc("through 20 --layers '" + file.string() + "' --csv");
    fs::remove(file);
    ASSERT_EQ(many.code, 0) << many.err;
    const CalcRun one =
        Calc("through 20 " + Quote(BuiltTable("qec/Water, liquid.qec")) + " 100um --csv");
    ASSERT_EQ(one.code, 0) << one.err;
    const Csv thin(many.out), thick(one.out);
    ASSERT_EQ(thin.rows.size(), 10000u);
    const double a = std::stod(thin.Field(9999, "energy_out_sigma_MeV").value());
    const double b = std::stod(thick.Field(0, "energy_out_sigma_MeV").value());
    EXPECT_NEAR(a / b, 1.0, 1e-6);
}

TEST_F(TableWithoutComposition, ColumnsAreLeftOutAndSaidWhy) {
    const CalcRun csv = Calc("at " + Quote(File("a.qec")) + " 5.3 --csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out.find("range_straggling"), std::string::npos) << csv.out;
    const CalcRun text = Calc("at " + Quote(File("a.qec")) + " 5.3");
    std::string flat = text.out;  // the text breaks its prose into lines of 100 columns
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find("Range straggling not computed: WATER, LIQUID (" + File("a.qec") +
                        ") states no composition on line 3"),
              std::string::npos)
        << text.out;
    // Through: known up to the layer before the first table without composition.
    const CalcRun through = Calc("through 5.3 " + Quote(BuiltTable("qec/Water, liquid.qec")) +
                                 " 5um " + Quote(File("a.qec")) + " 5um --csv");
    ASSERT_EQ(through.code, 0) << through.err;
    const Csv rows(through.out);
    EXPECT_NE(rows.Field(0, "energy_out_sigma_MeV"), "");
    EXPECT_EQ(rows.Field(1, "energy_out_sigma_MeV"), "");
}

// The evaluation every front end shows: the spread of StackSpread from the entry spread up to the
// first table without composition and none after, and the depths in the stack from the
// thicknesses by hand.
TEST_F(TableWithoutComposition, TheEvaluationCarriesTheSpreadAndTheDepths) {
    const Table& mylar = Built("qec/Mylar (PET).qec");
    const Table& air = Built("qec/Air, dry.qec");
    const Result<Table> bare = LoadTable(File("a.qec"));
    ASSERT_TRUE(bare) << bare.error();
    const auto layer = [](const Table& t, const char* thickness) {
        return MakeLayer(t, ParseQuantity(thickness, QuantityKind::Thickness).value()).value();
    };
    const StragglingCache mylarCache, airCache, bareCache;
    const Straggling sm = StragglingOf(mylar), sa = StragglingOf(air);

    // Mylar, then air that stops the ion: every spread known, the stop depth in the stack.
    const std::vector<Layer> known = {layer(mylar, "12um"), layer(air, "3cm")};
    const std::vector<const StragglingCache*> knownCaches = {&mylarCache, &airCache};
    const Result<EvaluatedStack> e = EvaluateStack(5.3, known, knownCaches, 0.02);
    ASSERT_TRUE(e) << e.error();
    const std::vector<const Straggling*> s = {&sm, &sa};
    const auto spreads = StackSpread(PassStack(5.3, known).value(), s, 0.02);
    ASSERT_EQ(e->layers.size(), 2u);
    EXPECT_EQ(e->layers[0].energyOutSigma, spreads[0].energyOutSigma);
    EXPECT_EQ(e->layers[0].stopDepthSigma, std::nullopt);
    ASSERT_TRUE(e->layers[1].pass.stopped);
    EXPECT_EQ(e->layers[1].energyOutSigma, std::nullopt);
    EXPECT_EQ(e->layers[1].stopDepthSigma, spreads[1].stopDepthSigma);
    EXPECT_DOUBLE_EQ(e->layers[1].frontCm.value(), 12e-4);
    EXPECT_EQ(e->summary.stopsIn, 2u);
    EXPECT_DOUBLE_EQ(e->summary.stopCm.value(),
                     12e-4 + e->layers[1].pass.stopDepth / *air.density());
    EXPECT_EQ(e->summary.noStragglingFrom, std::nullopt);

    // A table without composition second: the first layer's spread, none from the second on,
    // though the third states its composition.
    const std::vector<Layer> cut = {layer(mylar, "12um"), layer(*bare, "5um"), layer(air, "1cm")};
    const std::vector<const StragglingCache*> cutCaches = {&mylarCache, &bareCache, &airCache};
    const Result<EvaluatedStack> c = EvaluateStack(5.3, cut, cutCaches);
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(c->layers[0].energyOutSigma && c->layers[0].regime);
    for (std::size_t k : {1u, 2u}) {
        EXPECT_EQ(c->layers[k].energyOutSigma, std::nullopt) << k;
        EXPECT_EQ(c->layers[k].regime, std::nullopt) << k;
    }
    EXPECT_EQ(c->summary.noStragglingFrom, 2u);
    EXPECT_NE(c->summary.noStragglingWhy.find("states no composition on line 3"), std::string::npos)
        << c->summary.noStragglingWhy;
    EXPECT_DOUBLE_EQ(c->layers[2].frontCm.value(), 17e-4);
    EXPECT_EQ(c->summary.exitEnergy, c->layers[2].pass.energyOut);
}

TEST_F(TableWithoutComposition, TheUsersCompositionServes) {
    const Table& water = Built("qec/Water, liquid.qec");
    const Straggling s = StragglingOf(water, "H2O");
    const CalcRun r = Calc("at " + Quote(File("a.qec")) + " 5.3 --csv --composition H2O");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Csv(r.out).Field(0, "range_straggling_g_cm2"),
              Shortest(std::sqrt(s.RangeVarianceG2PerCm4(5.3))));

    // One table without composition in a stack: --composition serves it; two: refused.
    const CalcRun one =
        Calc("through 5.3 " + Quote(File("a.qec")) + " 5um " +
             Quote(BuiltTable("qec/Air, dry.qec")) + " 1cm --composition H2O --csv");
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_NE(Csv(one.out).Field(1, "energy_out_sigma_MeV"), "");
    const CalcRun two = Calc("through 5.3 " + Quote(File("a.qec")) + " 5um " +
                             Quote(File("b.qec")) + " 5um --composition H2O");
    EXPECT_EQ(two.code, 2);
    EXPECT_NE(two.err.find("both state no composition"), std::string::npos) << two.err;

    struct Bad {
        std::string args, message;
    };
    for (const Bad& b : {
             Bad{"at " + Quote(File("a.qec")) + " 5.3 --composition Qq2", "unknown element"},
             Bad{"at " + Quote(File("a.qec")) + " 5.3 --composition H:2", "H:2"},
             Bad{"range-to-energy water 40um --composition H2O", "belongs to at and through"},
             Bad{"at " + Quote(File("a.qec")) + " 5.3 --composition '" + std::string(30000, '(') +
                     "'",
                 "groups nested deeper than 32"},
             Bad{"at " + Quote(File("a.qec")) + " 5.3 --composition U" + std::string(307, '9'),
                 "bad count '999"},
             Bad{"at " + Quote(File("a.qec")) + " 5.3 --composition c9h10",
                 "element symbols begin with a capital letter"},
             Bad{"at " + Quote(File("a.qec")) + " 5.3 --composition H:0.5,H:0.5",
                 "H is given twice"},
         }) {
        const CalcRun bad = Calc(b.args);
        const std::string shown = b.args.substr(0, 80);
        EXPECT_EQ(bad.code, 2) << shown;
        EXPECT_NE(bad.err.find(b.message), std::string::npos) << bad.err;
        EXPECT_EQ(bad.out, "") << shown;
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
        EXPECT_LT(bad.err.size(), 300u) << shown;
    }
}

}  // namespace
}  // namespace alpharange::calc
