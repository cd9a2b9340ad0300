// Quantities parsed from text and converted, as a table of hand-worked cases.
#include "calc/quantity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/columns.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

TEST(Quantity, ParsesToTheBaseUnit) {
    struct Case {
        const char* text;
        QuantityKind kind;
        double base;  // MeV, cm, g/cm2, MeV cm2/g or MeV/cm, worked by hand
        Dimension dimension;
    };
    using K = QuantityKind;
    using D = Dimension;
    const Case cases[] = {
        {"5.3", K::Energy, 5.3, D::Energy},
        {"5.3 MeV", K::Energy, 5.3, D::Energy},
        {"5300keV", K::Energy, 5.3, D::Energy},
        {"250 eV", K::Energy, 2.5e-4, D::Energy},
        {"5eV", K::Energy, 5e-6, D::Energy},
        {"5e3eV", K::Energy, 5e-3, D::Energy},
        {"1 GeV", K::Energy, 1000, D::Energy},
        {"2 MeV/u", K::Energy, 8.0052, D::Energy},  // 2 x 4.0026 u
        {"  7.5 mev ", K::Energy, 7.5, D::Energy},
        {"12 um", K::Thickness, 12e-4, D::Length},
        {"12\xC2\xB5m", K::Thickness, 12e-4, D::Length},   // micro sign
        {"12 \xCE\xBCm", K::Thickness, 12e-4, D::Length},  // Greek mu
        {"500 nm", K::Thickness, 5e-5, D::Length},
        {"0.25mm", K::Thickness, 0.025, D::Length},
        {"3 cm", K::Thickness, 3, D::Length},
        {"1.5 m", K::Thickness, 150, D::Length},
        {"0 um", K::Thickness, 0, D::Length},
        {"1.2 mg/cm2", K::Thickness, 1.2e-3, D::MassThickness},
        {"7 \xC2\xB5g/cm\xC2\xB2", K::Thickness, 7e-6, D::MassThickness},
        {"2 g/cm^2", K::Thickness, 2, D::MassThickness},
        {"150 keV/um", K::StoppingPower, 1500, D::LinearStopping},
        {"900 MeV cm2/g", K::StoppingPower, 900, D::MassStopping},
        {"0.9 MeV/(mg/cm2)", K::StoppingPower, 900, D::MassStopping},
        {"90 MeV/cm", K::StoppingPower, 90, D::LinearStopping},
    };
    for (const Case& c : cases) {
        const Result<Quantity> q = ParseQuantity(c.text, c.kind);
        ASSERT_TRUE(q) << c.text << ": " << q.error();
        EXPECT_NEAR(InBase(*q), c.base, 1e-12 * c.base) << c.text;
        EXPECT_EQ(q->unit.dimension, c.dimension) << c.text;
    }
}

TEST(Quantity, RefusalsSayWhatIsWrong) {
    struct Case {
        const char* text;
        QuantityKind kind;
        const char* message;
    };
    using K = QuantityKind;
    const Case cases[] = {
        {"12", K::Thickness, "12: give a unit, e.g. 12um or 1.2mg/cm2"},
        {"5 MeVv", K::Energy, "unknown energy unit 'MeVv'; known: eV, keV, MeV, GeV, MeV/u"},
        {"12 inch", K::Thickness, "known: nm, um, mm, cm, m, ug/cm2, mg/cm2, g/cm2"},
        {"5 um", K::Energy, "unknown energy unit 'um'"},
        {"-5 MeV", K::Energy, "must be above 0"},
        {"0 MeV", K::Energy, "must be above 0"},
        {"-1 um", K::Thickness, "must be at least 0"},
        {"nan MeV", K::Energy, "'nan MeV' is not an energy"},
        {"inf", K::Energy, "is not an energy"},
        {"1e400 MeV", K::Energy, "out of range"},
        {"1e307 GeV", K::Energy, "out of range"},
        {"1.2.3 um", K::Thickness, "is not a thickness"},
        {"5 5 MeV", K::Energy, "is not an energy"},
        {"", K::Energy, "empty energy"},
        {"   ", K::Thickness, "empty thickness"},
        {"12\n um", K::Thickness, "'12? um'"},
        {"150", K::StoppingPower, "give a unit"},
        {"5,3", K::Energy, "'5,3': use a decimal point: 5.3"},
        {"-5,3 MeV", K::Energy, "use a decimal point: -5.3 MeV"},
        {"12,5um", K::Thickness, "use a decimal point: 12.5um"},
    };
    for (const Case& c : cases) {
        const Result<Quantity> q = ParseQuantity(c.text, c.kind);
        ASSERT_FALSE(q) << c.text;
        EXPECT_NE(q.error().find(c.message), std::string::npos) << c.text << ": " << q.error();
        EXPECT_EQ(q.error().find('\n'), std::string::npos) << q.error();
    }
    const std::string huge(1 << 20, '7');
    const Result<Quantity> q = ParseQuantity(huge + "xx", QuantityKind::Energy);
    ASSERT_FALSE(q);
    EXPECT_LT(q.error().size(), 200u);
}

// A box with a unit chosen beside it: a number alone takes the chosen unit, a unit typed wins,
// and a refusal quotes only what was typed.
TEST(Quantity, InABoxWithAUnitBesideIt) {
    using K = QuantityKind;
    const Unit keV = *FindUnit("keV", K::Energy);
    const Unit um = *FindUnit("um", K::Thickness);
    struct Case {
        const char* text;
        QuantityKind kind;
        Unit chosen;
        double base;          // MeV or cm, worked by hand; 0 for a refusal
        const char* message;  // the whole refusal
    };
    const Case cases[] = {
        {"5300", K::Energy, keV, 5.3, ""},
        {" 5300 ", K::Energy, keV, 5.3, ""},
        {"5.3MeV", K::Energy, keV, 5.3, ""},
        {"2 MeV/u", K::Energy, keV, 8.0052, ""},
        {"12", K::Thickness, um, 12e-4, ""},
        {"1cm", K::Thickness, um, 1, ""},
        {"5.3e", K::Energy, units::MeV, 0,
         "'5.3e': unknown energy unit 'e'; known: eV, keV, MeV, GeV, MeV/u"},
        {"-5", K::Energy, keV, 0, "'-5': an energy must be above 0"},
        {"-5", K::Thickness, um, 0, "'-5': a value must be at least 0"},
        {"1e306", K::Energy, *FindUnit("GeV", K::Energy), 0, "'1e306': the number is out of range"},
        {"abc", K::Energy, keV, 0, "'abc' is not an energy (a number and a unit, e.g. 5.3MeV)"},
        {"5,3", K::Energy, keV, 0, "'5,3': use a decimal point: 5.3"},
    };
    for (const Case& c : cases) {
        const Result<Quantity> q = ParseQuantityIn(c.text, c.kind, c.chosen);
        if (c.base == 0) {
            ASSERT_FALSE(q) << c.text;
            EXPECT_EQ(q.error(), c.message) << c.text;
        } else {
            ASSERT_TRUE(q) << c.text << ": " << q.error();
            EXPECT_NEAR(InBase(*q), c.base, 1e-12 * c.base) << c.text;
        }
    }
}

// A unit typed as a word of its own joins the number before it, and nothing else is joined.
TEST(Quantity, AUnitMayBeTheNextWord) {
    using K = QuantityKind;
    using Words = std::vector<std::string>;
    struct Case {
        Words words;
        K kind;
        Words joined;
    };
    const Case cases[] = {
        {{"mylar", "12", "um", "air", "1", "cm"}, K::Thickness, {"mylar", "12 um", "air", "1 cm"}},
        {{"mylar", "12um", "air", "3cm"}, K::Thickness, {"mylar", "12um", "air", "3cm"}},
        {{"5.3", "MeV", "2", "MeV/u", "7"}, K::Energy, {"5.3 MeV", "2 MeV/u", "7"}},
        {{"5.3", "um"}, K::Energy, {"5.3", "um"}},       // not an energy unit: left for the refusal
        {{"12um", "cm"}, K::Thickness, {"12um", "cm"}},  // the number has its unit already
        {{"m", "12", "m"}, K::Thickness, {"m", "12 m"}},
        {{"40"}, K::Thickness, {"40"}},
        {{}, K::Energy, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinUnitWords(c.words, c.kind), c.joined);
}

TEST(Quantity, ConversionsAsWorkedByHand) {
    // Water at 5 MeV: keV/um is MeV cm2/g x density / 10; MeV/(mg/cm2) is MeV cm2/g / 1000.
    const Table& water = testing::Built("qec/Water, liquid.qec");
    ASSERT_EQ(water.density(), 1.0);
    const double s = ColumnsAt(water, 5.0)->total;
    EXPECT_DOUBLE_EQ(
        s, water.rows().StoppingPower[Power::Total][BracketRow(water.rows().Energy, 5.0)]);
    EXPECT_NEAR(*FromMassStopping(s, units::KeVPerMicrometre, 1.0, "water"), s / 10, 1e-12 * s);
    EXPECT_NEAR(*FromMassStopping(s, *FindUnit("MeV/cm", QuantityKind::StoppingPower), 1.0, "w"), s,
                1e-12 * s);
    EXPECT_NEAR(*FromMassStopping(s, *FindUnit("MeV/(mg/cm2)", QuantityKind::StoppingPower),
                                  std::nullopt, "w"),
                s / 1000, 1e-15 * s);
    // 12 um of water is 1.2 mg/cm2; 3 cm of air at 0.00120479 g/cm3 is 3.61437 mg/cm2
    EXPECT_NEAR(*ToMassThickness(*ParseQuantity("12um", QuantityKind::Thickness), 1.0, "w"), 1.2e-3,
                1e-15);
    EXPECT_NEAR(*ToMassThickness(*ParseQuantity("3cm", QuantityKind::Thickness), 0.00120479, "a"),
                3.61437e-3, 1e-15);
    // 1.2 mg/cm2 of gold (19.32 g/cm3) is 0.6211 um
    EXPECT_NEAR(*FromMassThickness(1.2e-3, units::Micrometre, 19.32, "gold"), 0.621118, 1e-6);
    EXPECT_NEAR(*FromMassThickness(1.2e-3, *FindUnit("mg/cm2", QuantityKind::Thickness),
                                   std::nullopt, "gold"),
                1.2, 1e-15);
    // a length without density: an error that names the table
    const Result<double> none = ToMassThickness(*ParseQuantity("12um", QuantityKind::Thickness),
                                                std::nullopt, "FOO (f.qe)");
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("FOO (f.qe) states no density"), std::string::npos);
    EXPECT_FALSE(FromMassStopping(s, units::KeVPerMicrometre, std::nullopt, "FOO"));
}

}  // namespace
}  // namespace alpharange::calc
