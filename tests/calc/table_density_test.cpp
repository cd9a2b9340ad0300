// A density set on a table: taken from MinDensity to MaxDensity, the one rule for every way a
// density arrives, and there every length and stopping power per length it gives, in every unit,
// is a finite number of full precision; refused otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "calc/quantity.h"
#include "calc/table.h"
#include "calc/units.h"
#include "data/density_line.h"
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

TEST(TableDensity, TakenFromMinToMaxDensityWhereEveryPerLengthValueIsAFullNumber) {
    for (const char* name : SampleTables) {
        SCOPED_TRACE(name);
        Table t = Built(name);
        // Every power of ten across the doubles, the bounds and the doubles just outside them.
        std::vector<double> densities = {4.9e-324,
                                         2.2e-308,
                                         1e40,
                                         1e300,
                                         1.7e308,
                                         MinDensity,
                                         MaxDensity,
                                         std::nextafter(MinDensity, 0.0),
                                         std::nextafter(MaxDensity, HUGE_VAL)};
        for (int k = -320; k <= 308; ++k) densities.push_back(std::pow(10.0, k));
        for (double d : densities) {
            SCOPED_TRACE(d);
            const Result<double> r = t.SetDensity(d);
            EXPECT_EQ(r.ok(), d >= MinDensity && d <= MaxDensity) << r.error();
            if (r) {
                // what the rule takes, every conversion gives as a full number
                EXPECT_TRUE(EveryPerLengthValueIsFull(t, d));
                EXPECT_EQ(t.density(), d);
            } else {
                EXPECT_NE(r.error().find("from 1e-100 to 1e100"), std::string::npos) << r.error();
                EXPECT_NE(t.density(), d);
            }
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

// Line 4 gives the density only in g/cm3: a density in any other unit is not taken as one in
// g/cm3 (1000 kg/m3 is not 1000 g/cm3), and the table is read without a density, so that a
// length asks for one.
TEST(TableDensity, Line4InAnotherUnitIsNotTakenAsGramsPerCubicCentimetre) {
    const struct {
        const char* line;
        std::optional<double> density;
    } cases[] = {
        {"Density 1.0 g/cm3, mean excitation energy 75.0 eV", 1.0},
        {"  density\t2.7 G/CM3", 2.7},
        {"Density 1000 kg/m3", std::nullopt},
        {"Density 1000 mg/cm3", std::nullopt},
        {"Density 0.0012 g/mL", std::nullopt},
        {"Density 1.0", std::nullopt},
        {"Density 1.0 lb/ft3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TableValue v = Built("qec/Water, liquid.qec").value();
        v.header[DensityLine] = c.line;
        const Result<Table> t = Table::FromValue(v, "w.qec");
        ASSERT_TRUE(t) << t.error();
        EXPECT_EQ(t->density(), c.density);
        const Result<double> um =
            ToMassThickness(*ParseQuantity("1um", QuantityKind::Thickness), t->density(), "w.qec");
        EXPECT_EQ(um.ok(), c.density.has_value());
        if (!um) {
            EXPECT_NE(um.error().find("states no density"), std::string::npos) << um.error();
        }
    }
}

}  // namespace
}  // namespace alpharange::calc
