// The short paths against the general ones: the decimal scanner's d.dddE+dd shape against its
// general scan, and the lookup's kept logarithms against InterpolateLogLog and the formula
// written out, over many inputs; each pair must agree bit for bit.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/interpolation.h"
#include "data/lookup.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/scan_decimal.h"
#include "tests/data/table_fixture.h"

namespace alpharange {
namespace {

using namespace alpharange::testing;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr DecimalOptions AllOptions[] = {
    {false, false}, {true, false}, {false, true}, {true, true}};

// Scans text both ways with options and expects the same decimal and the same double.
::testing::AssertionResult ScansAlike(const std::string& text, DecimalOptions options) {
    const Decimal quick = ScanDecimal(text, options);
    const Decimal general = ScanDecimalGeneral(text, options);
    const auto fields = [](const Decimal& d) {
        return std::to_string(d.length) + (d.negative ? " -" : " +") + std::to_string(d.mantissa) +
               " sig " + std::to_string(d.significant) + " pow " + std::to_string(d.power);
    };
    if (fields(quick) != fields(general)) {
        return ::testing::AssertionFailure()
               << '"' << text << "\": " << fields(quick) << " vs " << fields(general);
    }
    if (quick.length == 0) return ::testing::AssertionSuccess();
    double a = 0, b = 0;
    const DecimalRange ra = DecimalToDouble(quick, text, options, a);
    const DecimalRange rb = LongDecimalToDouble(general, text, options, b);
    if (ra != rb || !SameBits(a, b)) {
        return ::testing::AssertionFailure()
               << '"' << text << "\": " << a << " quickly, " << b << " the long way";
    }
    return ::testing::AssertionSuccess();
}

TEST(ScanDecimal, EveryTableShapedFieldScansAsTheGeneralScannerScansIt) {
    // Every mantissa with a sample of exponents, both exponent signs and every letter.
    char text[32];
    for (int m = 0; m <= 9999; ++m) {
        for (int x : {0, 1, 3, 9, 22, 23, 25, 38, 99}) {
            for (char sign : {'+', '-'}) {
                for (char letter : {'E', 'e', 'D', 'd'}) {
                    std::snprintf(text, sizeof text, "%d.%03d%c%c%02d", m / 1000, m % 1000, letter,
                                  sign, x);
                    for (const DecimalOptions& o : AllOptions) ASSERT_TRUE(ScansAlike(text, o));
                }
            }
        }
    }
}

TEST(ScanDecimal, TextAroundTheShapeIsScannedAsTheGeneralScannerScansIt) {
    // What may stand before and after a field: where the number goes on, the short path must
    // leave it to the general one.
    const std::vector<std::string> fronts = {"", " ", "\t ", "-", "+", "0", "1", ".", "\n"};
    const std::vector<std::string> backs = {"",  " ", "5",  " 5", "\t7",  ".", "E",  "e+1",
                                            ",", "x", "\r", "\n", " \n3", "0", "  ", "-"};
    const std::vector<std::string> shapes = {"1.000E-03", "9.999e+99", "0.000E+00", "4.321D-07",
                                             "1.2345E+0", "1.23E+045", "12.34E+05", "1.000E+-3"};
    for (const std::string& front : fronts)
        for (const std::string& shape : shapes)
            for (const std::string& back : backs)
                for (const DecimalOptions& o : AllOptions)
                    ASSERT_TRUE(ScansAlike(front + shape + back, o));

    // Random text over the characters a number is made of.
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789.eEdD+- \t\n,x";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 14);
    for (int k = 0; k < 200000; ++k) {
        std::string t(length(rng), ' ');
        for (char& c : t) c = alphabet[pick(rng)];
        for (const DecimalOptions& o : AllOptions) ASSERT_TRUE(ScansAlike(t, o));
    }
}

TEST(ScanDecimal, TableShapedFieldsConvertAsFromCharsConvertsThem) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> mantissa(0, 9999), exponent(0, 99), sign(0, 1);
    char text[32];
    for (int k = 0; k < 100000; ++k) {
        const int m = mantissa(rng);
        std::snprintf(text, sizeof text, "%d.%03dE%c%02d", m / 1000, m % 1000,
                      sign(rng) ? '-' : '+', exponent(rng));
        const Decimal d = ScanDecimal(text, {});
        ASSERT_EQ(d.length, 9u) << text;
        double got = 0, expected = 0;
        ASSERT_EQ(DecimalToDouble(d, text, {}, got), DecimalRange::Finite) << text;
        std::from_chars(text, text + 9, expected);
        ASSERT_TRUE(SameBits(got, expected)) << text;
        ASSERT_TRUE(SameBits(ParseNumber(text), expected)) << text;
    }
}

// The interpolation written out plainly, for comparison: the line through the logarithms of rows
// i - 1 and i, and a row's own value at its own energy.
double InterpolateAsFirstWritten(const TableColumn& energy, const TableColumn& column, int i,
                                 double e) {
    if (e == energy[i]) return column[i];
    if (e == energy[i - 1]) return column[i - 1];
    const double a = std::log(column[i]);
    const double b = std::log(column[i - 1]);
    const double c = std::log(energy[i]);
    const double d = std::log(energy[i - 1]);
    const double f = std::log(e);
    const double p = (a - b) * (c - f);
    const double q = p / (c - d);
    return std::exp(a - q);
}

class KeptLogarithms : public ::testing::Test {
  protected:
    void Load(int variant, double firstEnergy = 1e-3, double lastEnergy = 1e4) {
        const std::string file = dir.File("t" + std::to_string(variant) + ".qe");
        WriteFile(file, JoinLines(SyntheticTableLines("T", variant, firstEnergy, lastEnergy)));
        const ReadStatus status = LoadFile(file);
        ASSERT_TRUE(status.ok()) << status.error();
    }
    // Looks up many energies over the whole accepted range and compares each result with the
    // general path and the formula as first written.
    void ExpectLookupsAsTheGeneralPath(const MaterialTableData& table, int seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        std::uniform_real_distribution<double> exponent(-3, 4);
        for (int k = 0; k < 20000; ++k) {
            const double wanted = std::pow(10.0, exponent(rng));
            char text[40];
            std::snprintf(text, sizeof text, k % 2 ? "%.17g" : "%.3E", wanted);
            const double e = ParseNumber(text);
            const LookupResult r = LookupStoppingPower(table, text);
            if (!(e >= MinLookupEnergy && e <= table.Energy[TableRows])) {
                ASSERT_FALSE(r.InRange) << text;
                continue;
            }
            const int i = BracketRow(table.Energy, e);
            const double general =
                InterpolateLogLog(table.Energy, table.StoppingPower[Power::Total], i, e);
            ASSERT_TRUE(SameBits(
                general,
                InterpolateAsFirstWritten(table.Energy, table.StoppingPower[Power::Total], i, e)))
                << text;
            ASSERT_EQ(r.InRange, std::isfinite(general) && general > 0) << text;
            if (!r.InRange) continue;
            ASSERT_TRUE(SameBits(r.TotalPower, general)) << text;
            ASSERT_EQ(r.EnergyText, FormatScientific(e));
            ASSERT_EQ(r.TotalPowerText, FormatScientific(general));
        }
    }
    TempDir dir;
};

TEST_F(KeptLogarithms, LookupsGiveWhatTheGeneralPathGives) {
    Load(0);
    ExpectLookupsAsTheGeneralPath(Module1::MaterialTable, 1);
    // Every row exactly, and below row 1, where the line is extended.
    Load(1, 0.01, 1e4);
    for (int k = 1; k <= TableRows; ++k) {
        const double e = Module1::Energy[static_cast<std::size_t>(k)];
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, FormatScientific(e));
        const double entered = ParseNumber(FormatScientific(e));
        const int i = BracketRow(Module1::Energy, entered);
        ASSERT_TRUE(r.InRange);
        ASSERT_TRUE(SameBits(
            r.TotalPower, InterpolateAsFirstWritten(
                              Module1::Energy, Module1::StoppingPower[Power::Total], i, entered)))
            << "row " << k;
        if (entered == e) {
            ASSERT_TRUE(SameBits(r.TotalPower,
                                 Module1::StoppingPower[Power::Total][static_cast<std::size_t>(k)]))
                << "row " << k;
        }
    }
    ExpectLookupsAsTheGeneralPath(Module1::MaterialTable, 2);
}

TEST_F(KeptLogarithms, NeverOutliveTheValuesTheyWereTakenOf) {
    // Another table loaded, a table changed in place, and two tables in turn: each lookup gives
    // what the general path gives on the table it is asked about.
    Load(0);
    const MaterialTableData first = Module1::MaterialTable;
    ExpectLookupsAsTheGeneralPath(first, 3);
    Load(2);
    ASSERT_FALSE(Module1::MaterialTable == first);
    ExpectLookupsAsTheGeneralPath(Module1::MaterialTable, 4);
    MaterialTableData changed = Module1::MaterialTable;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(TableRows); ++i)
        changed.StoppingPower[Power::Total][i] *= 1.5;
    ExpectLookupsAsTheGeneralPath(changed, 5);
    for (int turn = 0; turn < 4; ++turn)
        ExpectLookupsAsTheGeneralPath(turn % 2 ? first : changed, 6 + turn);
}

}  // namespace
}  // namespace alpharange
