// Compositions typed by a user: formulas and weight fractions, good and bad.
#include "physics/formula.h"

#include <gtest/gtest.h>

using namespace alpharange::physics;

TEST(Formula, GivesWeightFractions) {
    auto water = ParseFormula("H2O");
    ASSERT_EQ(water.error(), "");
    ASSERT_EQ(water.value().size(), 2u);
    EXPECT_EQ(water.value()[0].z, 1);
    EXPECT_NEAR(water.value()[0].weight, 0.111894, 1e-5);
    EXPECT_NEAR(water.value()[1].weight, 0.888106, 1e-5);
    // groups and repeated elements: Ca(OH)2 = Ca O2 H2
    auto lime = ParseFormula("Ca(OH)2");
    ASSERT_EQ(lime.error(), "");
    ASSERT_EQ(lime.value().size(), 3u);
    const double mass = 40.078 + 2 * 15.9994 + 2 * 1.00794;
    EXPECT_NEAR(lime.value()[0].weight, 2 * 1.00794 / mass, 1e-9);  // H first (by Z)
    auto fractional = ParseFormula("CH1.5");
    ASSERT_EQ(fractional.error(), "");
}

TEST(Formula, RejectsWhatIsNotAFormula) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"Xx2", "unknown element 'Xx'"},
        {"H2O)", "unmatched ')' at position 4"},
        {"(H2O", "missing ')'"},
        {"", "empty formula"},
        {"()", "no element"},
        {"(())2", "no element"},
        {"H0", "bad count '0'"},
        // nesting: far too deep for the stack, and one level past the limit
        {std::string(30000, '('), "groups nested deeper than 32 at position 33"},
        {std::string(33, '(') + "H" + std::string(33, ')'), "nested deeper than 32 at position 33"},
        // counts whose products would overflow into NaN weights
        {"U" + std::string(307, '9'), "bad count '9999999999999999999999999999999999999999...'"},
        {"U" + std::string(400, '9'), "bad count '999"},
        {"H1000001", "bad count '1000001': at most 1000000"},
        {"H1.2.3", "bad count '1.2.3'"},
        {"U(H0." + std::string(300, '0') + "1)0.00000000001", "too far apart: H's share"},
        // lower case: the reason, not only the place
        {"c9h10", "unexpected 'c' at position 1: element symbols begin with a capital letter"},
        {"h2o", "unexpected 'h' at position 1: element symbols begin"},
        // a character beyond ASCII is quoted whole, at its position in characters
        {"H2O\u2013", "unexpected '\u2013' at position 4"},
        {"\u00e9H2O", "unexpected '\u00e9' at position 1"},
        {"H2O\xff", "unexpected byte 0xFF at position 4"},
        {"H2\x1bO", "unexpected byte 0x1B at position 3"},
        // hydrates: something after the separator, and only at the top level
        {"H2O\u00b7", "no element after '\u00b7' at position 4"},
        {"CaSO4*2", "no element after '*' at position 6"},
        {"(H2O\u00b7H2O)", "unexpected '\u00b7' at position 5"},
    };
    for (const Case& c : cases) {
        auto r = ParseFormula(c.text);
        const std::string shown = c.text.substr(0, 60);
        EXPECT_NE(r.error().find(c.message), std::string::npos) << shown << ": " << r.error();
        EXPECT_FALSE(r.ok()) << shown;
        // one short line, whatever was typed
        EXPECT_LT(r.error().size(), 200u) << shown;
        EXPECT_EQ(r.error().find_first_of("\r\n\x1b"), std::string::npos) << shown;
    }
}

TEST(Formula, TakesDeepButBoundedGroupsAndHydrates) {
    // 32 levels of groups, each doubling: 2^32 hydrogen atoms to one oxygen atom
    std::string deep = "O";
    for (int i = 0; i < 32; ++i) deep.insert(deep.size() - 1, "(");
    deep.insert(deep.size() - 1, "H");
    for (int i = 0; i < 32; ++i) deep.insert(deep.size() - 1, ")2");
    const auto nested = ParseFormula(deep);
    ASSERT_EQ(nested.error(), "") << deep;
    const double hydrogen = 4294967296.0 * 1.00794;
    EXPECT_NEAR(nested.value()[0].weight, hydrogen / (hydrogen + 15.9994), 1e-12);

    // gypsum: CaSO4 with two waters, by hand CaSO6H4
    const double mass = 40.078 + 32.065 + 6 * 15.9994 + 4 * 1.00794;
    for (const char* gypsum : {"CaSO4\u00b72H2O", "CaSO4*2H2O", "CaSO4\u00b7H2O\u00b7H2O"}) {
        const auto r = ParseFormula(gypsum);
        ASSERT_EQ(r.error(), "") << gypsum;
        ASSERT_EQ(r.value().size(), 4u) << gypsum;
        EXPECT_NEAR(r.value()[0].weight, 4 * 1.00794 / mass, 1e-12) << gypsum;
        EXPECT_NEAR(r.value()[1].weight, 6 * 15.9994 / mass, 1e-12) << gypsum;
    }
    // the largest count is taken
    EXPECT_EQ(ParseFormula("C1000000H").error(), "");
}

TEST(WeightFractions, MustAddUpAndNameElements) {
    auto ok = ParseWeightFractions("H:0.111894, O:0.888106");
    ASSERT_EQ(ok.error(), "");
    ASSERT_EQ(ok.value().size(), 2u);
    EXPECT_NEAR(ok.value()[0].weight + ok.value()[1].weight, 1.0, 1e-12);
    // blanks around an item are spaces or tabs, as everywhere a person types
    EXPECT_EQ(ParseWeightFractions("H:0.111894,\tO:0.888106\t").error(), "");
    EXPECT_NE(ParseWeightFractions("H:0.1,O:0.8").error().find("add up to 0.9"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("Qq:1").error().find("unknown element 'Qq'"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("H:-0.5,O:1.5").error().find("above 0"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("H:abc").error().find("expected a number"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("H0.5").error().find("Symbol:fraction"), std::string::npos);
    // an element once, in the words line 3 of a table uses
    EXPECT_EQ(ParseWeightFractions("H:0.5,H:0.5").error(), "weight fractions: H is given twice");
    // in order of atomic number, whatever order they are typed in
    const auto reversed = ParseWeightFractions("O:0.888106,H:0.111894");
    ASSERT_EQ(reversed.error(), "");
    EXPECT_EQ(reversed.value()[0].z, 1);
}
