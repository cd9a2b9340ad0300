// Compositions typed by a user: formulas and weight fractions, good and bad.
#include "physics/formula.h"

#include <gtest/gtest.h>

using namespace alpharange::physics;

TEST(Formula, GivesWeightFractions) {
    auto water = ParseFormula("H2O");
    ASSERT_EQ(water.error, "");
    ASSERT_EQ(water.composition.size(), 2u);
    EXPECT_EQ(water.composition[0].z, 1);
    EXPECT_NEAR(water.composition[0].weight, 0.111894, 1e-5);
    EXPECT_NEAR(water.composition[1].weight, 0.888106, 1e-5);
    // groups and repeated elements: Ca(OH)2 = Ca O2 H2
    auto lime = ParseFormula("Ca(OH)2");
    ASSERT_EQ(lime.error, "");
    ASSERT_EQ(lime.composition.size(), 3u);
    const double mass = 40.078 + 2 * 15.9994 + 2 * 1.00794;
    EXPECT_NEAR(lime.composition[0].weight, 2 * 1.00794 / mass, 1e-9);  // H first (by Z)
    auto fractional = ParseFormula("CH1.5");
    ASSERT_EQ(fractional.error, "");
}

TEST(Formula, RejectsWhatIsNotAFormula) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"Xx2", "unknown element 'Xx'"}, Case{"H2O)", "unmatched ')'"},
          Case{"(H2O", "missing ')'"}, Case{"h2o", "unexpected 'h'"}, Case{"H0", "bad count '0'"},
          Case{"", "empty formula"}, Case{"()", "no element"}, Case{"(())2", "no element"}}) {
        auto r = ParseFormula(c.text);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.text << ": " << r.error;
        EXPECT_TRUE(r.composition.empty()) << c.text;
    }
}

TEST(WeightFractions, MustAddUpAndNameElements) {
    auto ok = ParseWeightFractions("H:0.111894, O:0.888106");
    ASSERT_EQ(ok.error, "");
    ASSERT_EQ(ok.composition.size(), 2u);
    EXPECT_NEAR(ok.composition[0].weight + ok.composition[1].weight, 1.0, 1e-12);
    EXPECT_NE(ParseWeightFractions("H:0.1,O:0.8").error.find("add up to 0.9"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("Qq:1").error.find("unknown element 'Qq'"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("H:-0.5,O:1.5").error.find("above 0"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("H:abc").error.find("expected a number"), std::string::npos);
    EXPECT_NE(ParseWeightFractions("H0.5").error.find("Symbol:fraction"), std::string::npos);
}
