// A density set on a table: taken from MinDensity to MaxDensity, the one rule for every way a
// density arrives, and there every length and stopping power per length it gives, in every unit,
// is a finite number of full precision; refused otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "calc/quantity.h"
#include "calc/stack.h"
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

// A line 4 that states a density in a form the reader refuses gives no density, and every
// refusal of a length says that line 4's density could not be read and why, never only that the
// table states none; a line that states no density at all says nothing of line 4.
TEST(TableDensity, AnUnreadableLine4SaysWhyWhereALengthIsAsked) {
    struct Case {
        const char* line;
        const char* note;  // "" none
    };
    const Case cases[] = {
        {"Density 1,2 g/cm3, mean excitation energy 75.0 eV",
         "line 4's density could not be read: 'Density 1,2 g/cm3': use a decimal point: 1.2"},
        {"density 0 g/cm3", "'density 0 g/cm3': the density must be above 0"},
        {"Density -1.0 g/cm3", "the density must be above 0"},
        {"Density 1.0 kg/m3", "'Density 1.0 kg/m3': no unit g/cm3 after the number"},
        {"Density +1.0 g/cm3", "write the density without a sign"},
        {"Density about one", "'Density about one': no number after the word Density"},
        {"Density 0x1p0 g/cm3", "write the number in decimal, not hexadecimal"},
        {"Mean excitation energy 75.0 eV", ""},
        {"Densitometry by weighing", ""},
    };
    const Quantity twelveMicrons{12, units::Micrometre};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TableValue value = Built("qec/Water, liquid.qec").value();
        value.header[DensityLine] = c.line;
        Result<Table> made = Table::FromValue(value, "wet.qec");
        ASSERT_TRUE(made) << made.error();
        Table t = std::move(made).value();
        EXPECT_FALSE(t.density());
        const std::string note = t.densityNote();
        if (*c.note == '\0') {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
            EXPECT_EQ(note.rfind("line 4's density could not be read: '", 0), 0u) << note;
        }
        const Result<Layer> layer = MakeLayer(t, twelveMicrons);
        ASSERT_FALSE(layer);
        EXPECT_NE(layer.error().find("states no density"), std::string::npos) << layer.error();
        EXPECT_NE(layer.error().find(note), std::string::npos) << layer.error();
        EXPECT_EQ(layer.error().find("line 4") == std::string::npos, note.empty()) << layer.error();
        const Result<double> factor = FromMassFactor(units::Micrometre, QuantityKind::Thickness,
                                                     t.density(), TableLabel(t), t.densityNote());
        ASSERT_FALSE(factor);
        EXPECT_NE(factor.error().find(note), std::string::npos) << factor.error();
        // a density given in its place is used, and the note goes with the want of one
        ASSERT_TRUE(t.SetDensity(1.2));
        EXPECT_EQ(t.densityNote(), "");
    }
}

}  // namespace
}  // namespace alpharange::calc
