// A density set on a table: taken exactly when every length and stopping power per length it
// gives, in every unit, is a finite number of full precision; refused, with the span that works,
// otherwise. The check is the conversions themselves, over every row and unit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/quantity.h"
#include "calc/table.h"
#include "calc/units.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

using testing::Built;
using testing::SampleTables;

bool Full(double v) { return std::isfinite(v) && v >= std::numeric_limits<double>::min(); }

// Whether every conversion of the rows across density gives a finite number of full precision.
bool EveryPerLengthValueIsFull(const Table& t, double density) {
    for (int i = 1; i <= TableRows; ++i) {
        for (const Unit& u : UnitsOf(QuantityKind::Thickness))
            for (int c = 1; c <= 2; ++c)
                if (u.dimension == Dimension::Length &&
                    !Full(LengthOf(t.rows().Range[c][i], density, u)))
                    return false;
        for (const Unit& u : UnitsOf(QuantityKind::StoppingPower))
            for (int c = 1; c <= 3; ++c)
                if (u.dimension == Dimension::LinearStopping && t.rows().StoppingPower[c][i] > 0 &&
                    !Full(LinearStoppingOf(t.rows().StoppingPower[c][i], density, u)))
                    return false;
    }
    return true;
}

TEST(TableDensity, TakenExactlyWhenEveryPerLengthValueIsAFullNumber) {
    for (const char* name : SampleTables) {
        SCOPED_TRACE(name);
        Table t = Built(name);
        // Every power of ten across the doubles, and the extremes between them.
        std::vector<double> densities = {4.9e-324, 2.2e-308, 1e40, 1e300, 1.7e308};
        for (int k = -320; k <= 308; ++k) densities.push_back(std::pow(10.0, k));
        int taken = 0, refused = 0;
        for (double d : densities) {
            SCOPED_TRACE(d);
            const Result<double> r = t.SetDensity(d);
            EXPECT_EQ(r.ok(), EveryPerLengthValueIsFull(t, d)) << r.error();
            if (r) {
                ++taken;
                EXPECT_EQ(t.density(), d);
            } else {
                ++refused;
                EXPECT_NE(r.error().find("is outside the densities for which"), std::string::npos)
                    << r.error();
                EXPECT_NE(t.density(), d);
            }
        }
        // Both sides are reached: the rule is neither everything nor nothing.
        EXPECT_GT(taken, 500);
        EXPECT_GT(refused, 20);
        // And its edges are the conversions' own, to the last bit: bisected, the densities taken
        // last give full numbers, the next doubles out do not.
        for (auto [in, out] : {std::pair{1.0, 1e308}, std::pair{1.0, 1e-320}}) {
            for (int i = 0; i < 200 && std::nextafter(in, out) != out; ++i) {
                const double mid = std::sqrt(in) * std::sqrt(out);
                const double probe = mid == in || mid == out ? std::nextafter(in, out) : mid;
                (t.SetDensity(probe) ? in : out) = probe;
            }
            EXPECT_TRUE(EveryPerLengthValueIsFull(t, in)) << in;
            EXPECT_FALSE(EveryPerLengthValueIsFull(t, out)) << out;
        }
    }
}

TEST(TableDensity, NotANumberOrNotAboveZeroIsRefusedAndTheOldDensityKept) {
    Table t = Built("qec/Water, liquid.qec");
    ASSERT_TRUE(t.SetDensity(0.998));
    for (double d : {0.0, -1.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        const Result<double> r = t.SetDensity(d);
        EXPECT_FALSE(r) << d;
        EXPECT_EQ(r.error().rfind("density ", 0), 0u) << r.error();
        EXPECT_EQ(t.density(), 0.998);
    }
}

}  // namespace
}  // namespace alpharange::calc
