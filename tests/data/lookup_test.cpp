// LookupStoppingPower: the range test, the search and the log-log interpolation.
#include "data/lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/internal/writable_rows.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "tests/data/table_fixture.h"

namespace alpharange {
namespace {

using namespace alpharange::testing;
using Module1::Energy;
using Module1::writable::StoppingPower;

// Within a few units in the last place.
::testing::AssertionResult NearlyEqual(double a, double b) {
    if (std::fabs(a - b) <= 16 * std::fabs(b) * std::numeric_limits<double>::epsilon())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

class Lookup : public ::testing::Test {
  protected:
    // A table from firstEnergy to lastEnergy MeV.
    void Load(double firstEnergy, double lastEnergy) {
        WriteFile(dir.File("t.qe"),
                  JoinLines(SyntheticTableLines("T", 0, firstEnergy, lastEnergy)));
        const ReadStatus status = LoadFile(dir.File("t.qe"));
        ASSERT_TRUE(status.ok()) << status.error();
    }
    TempDir dir;
};

TEST_F(Lookup, RefusesOutsideTheAcceptedRangeAndAboveTheTable) {
    Load(1e-3, 1e4);
    struct Case {
        std::string text;
        bool inRange;
    };
    for (const Case& c : {Case{"0.001", true}, Case{"1.000E-03", true}, Case{"0.000999", false},
                          Case{"10000", true}, Case{"1.000E+04", true}, Case{"10000.0001", false},
                          Case{"", false}, Case{"abc", false}, Case{"-5", false}, Case{"0", false},
                          Case{"1e999", false}, Case{"-1e999", false}, Case{"1e-999", false}}) {
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, c.text);
        EXPECT_EQ(r.InRange, c.inRange) << c.text;
        EXPECT_EQ(r.Refusal, c.inRange ? LookupRefusal::None : LookupRefusal::OutOfRange) << c.text;
        EXPECT_EQ(r.EnteredEnergy, ParseNumber(c.text));
        if (!c.inRange) {
            EXPECT_EQ(r.TotalPower, 0);
            EXPECT_EQ(r.EnergyText, "");
            EXPECT_EQ(r.TotalPowerText, "");
        }
    }
    // A table that ends at 1000 MeV: accepted energies above its last row are refused too, and
    // the search never reads past row 122 (the tests build with bounds-checked arrays).
    Load(1e-3, 1e3);
    EXPECT_TRUE(LookupStoppingPower(Module1::MaterialTable, "1000").InRange);
    for (const char* above : {"1000.001", "5000", "10000"}) {
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, above);
        EXPECT_FALSE(r.InRange) << above;
        EXPECT_EQ(r.Refusal, LookupRefusal::OutOfRange) << above;
    }
}

// Extended below row 1 over a steep pair of rows, the line falls to 0 or rises past the
// doubles: refused, with that reason, although the energy is in range.
TEST_F(Lookup, NoValueBelowTheFirstRowIsRefusedWithItsReason) {
    Load(0.01, 1e3);
    for (const auto& [first, second] : {std::pair{1e-300, 1e300}, std::pair{1e300, 1e-300}}) {
        StoppingPower[Power::Total][1] = first;
        StoppingPower[Power::Total][2] = second;
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, "0.001");
        EXPECT_FALSE(r.InRange);
        EXPECT_EQ(r.Refusal, LookupRefusal::NoValue);
        EXPECT_EQ(r.EnteredEnergy, 0.001);
        EXPECT_EQ(r.TotalPowerText, "");
    }
}

TEST_F(Lookup, RefusesEverythingWithoutATable) {
    const MaterialTableData saved = Module1::MaterialTable;
    Module1::MaterialTable = MaterialTableData{};
    EXPECT_FALSE(LookupStoppingPower(Module1::MaterialTable, "1").InRange);
    EXPECT_FALSE(LookupStoppingPower(Module1::MaterialTable, "0.001").InRange);
    Module1::MaterialTable = saved;
}

TEST_F(Lookup, ExactTableEnergiesGiveTheRowsValue) {
    Load(1e-3, 1e3);
    for (int k = 1; k <= TableRows; ++k) {
        const LookupResult r =
            LookupStoppingPower(Module1::MaterialTable, FormatScientific(Energy[k]));
        ASSERT_TRUE(r.InRange) << k;
        EXPECT_TRUE(NearlyEqual(r.TotalPower, StoppingPower[Power::Total][k])) << "row " << k;
        EXPECT_EQ(r.TotalPowerText, FormatScientific(StoppingPower[Power::Total][k]))
            << "row " << k;
        EXPECT_EQ(r.EnergyText, FormatScientific(Energy[k]));
    }
}

TEST_F(Lookup, LogMidpointGivesTheGeometricMean) {
    Load(1e-3, 1e3);
    for (int i = 2; i <= TableRows; ++i) {
        const double e = std::sqrt(Energy[i - 1] * Energy[i]);
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", e);
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, text);
        ASSERT_TRUE(r.InRange);
        EXPECT_TRUE(NearlyEqual(r.TotalPower, std::sqrt(StoppingPower[Power::Total][i - 1] *
                                                        StoppingPower[Power::Total][i])))
            << "rows " << i - 1 << " and " << i;
    }
}

TEST_F(Lookup, BelowTheFirstRowExtendsTheLineThroughRowsOneAndTwo) {
    Load(0.01, 1e4);
    const double slope = std::log(StoppingPower[Power::Total][2] / StoppingPower[Power::Total][1]) /
                         std::log(Energy[2] / Energy[1]);
    for (double e : {0.001, 0.002, 0.005, 0.0099}) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", e);
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, text);
        ASSERT_TRUE(r.InRange) << e;
        const double expected = StoppingPower[Power::Total][1] * std::pow(e / Energy[1], slope);
        EXPECT_NEAR(r.TotalPower, expected, 1e-12 * expected) << e;
    }
}

TEST_F(Lookup, UsesTheFullEnteredValueNotItsText) {
    Load(1e-3, 1e3);
    const LookupResult full = LookupStoppingPower(Module1::MaterialTable, "1.23456");
    const LookupResult rounded = LookupStoppingPower(Module1::MaterialTable, "1.235");
    ASSERT_TRUE(full.InRange);
    EXPECT_EQ(full.EnergyText, "1.235E+00");
    EXPECT_EQ(full.EnteredEnergy, 1.23456);
    EXPECT_NE(full.TotalPower, rounded.TotalPower);
    EXPECT_EQ(full.TotalPowerText, FormatScientific(full.TotalPower));
    // Entering the shown energy again shows the same energy.
    EXPECT_EQ(LookupStoppingPower(Module1::MaterialTable, full.EnergyText).EnergyText,
              full.EnergyText);
}

// Between two rows the result lies between their values (the curve is monotone piecewise).
TEST_F(Lookup, InterpolatesBetweenTheNeighbouringRows) {
    Load(1e-3, 1e3);
    for (int i = 2; i <= TableRows; ++i) {
        const double e = Energy[i - 1] + 0.3 * (Energy[i] - Energy[i - 1]);
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", e);
        const double s = LookupStoppingPower(Module1::MaterialTable, text).TotalPower;
        const double lo =
            std::min(StoppingPower[Power::Total][i - 1], StoppingPower[Power::Total][i]);
        const double hi =
            std::max(StoppingPower[Power::Total][i - 1], StoppingPower[Power::Total][i]);
        EXPECT_GE(s, lo * (1 - 1e-15));
        EXPECT_LE(s, hi * (1 + 1e-15));
    }
}

}  // namespace
}  // namespace alpharange
