// A material a user describes, turned into the model's material or refused with the reason.
#include "physics/material_description.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace alpharange::physics;

TEST(MaterialDescription, BecomesAMaterial) {
    MaterialDescription d;
    d.formula = "H2O";
    d.density = 0.000756;
    d.meanExcitationEnergy = 71.6;
    d.gas = true;
    d.title = "Water vapour";
    const MaterialResult r = MaterialFromDescription(d);
    ASSERT_EQ(r.error(), "");
    EXPECT_EQ(r->material.title, "WATER VAPOUR");
    EXPECT_EQ(r->material.phase, Phase::Gas);
    EXPECT_FALSE(r->material.isElement);
    EXPECT_TRUE(r->material.key.empty());
    ASSERT_EQ(r->material.composition.size(), 2u);
    EXPECT_NEAR(r->material.composition[0].weight + r->material.composition[1].weight, 1, 1e-12);
    EXPECT_EQ(r->material.density, 0.000756);
    d.formula.clear();
    d.fractions = "Fe:1";
    EXPECT_TRUE(MaterialFromDescription(d)->material.isElement);
}

TEST(MaterialDescription, RefusesWithTheReason) {
    MaterialDescription good;
    good.formula = "H2O";
    good.density = 1;
    good.meanExcitationEnergy = 75;
    good.title = "W";
    struct Case {
        void (*change)(MaterialDescription&);
        const char* message;
    };
    const Case cases[] = {
        {[](MaterialDescription& d) { d.fractions = "H:1"; },
         "either a formula or weight fractions"},
        {[](MaterialDescription& d) { d.formula = "H2Xx"; }, "unknown element 'Xx'"},
        {[](MaterialDescription& d) { d.density = -1; }, "density \"-1\" must be a number above 0"},
        {[](MaterialDescription& d) { d.density = INFINITY; }, "density \"inf\""},
        {[](MaterialDescription& d) { d.density = 4.9e-324; }, "must be a number from 1e-100"},
        // what the parsers quote is kept to one line
        {[](MaterialDescription& d) { d.formula = "H2\nO"; }, "formula \"H2?O\""},
        {[](MaterialDescription& d) { d.meanExcitationEnergy = 5; }, "from 10 to 2000 (eV)"},
        {[](MaterialDescription& d) { d.meanExcitationEnergy = NAN; }, "energy \"nan\""},
        {[](MaterialDescription& d) { d.title = "two\nlines"; }, "the title must be one line"},
        {[](MaterialDescription& d) { d.title.clear(); }, "the title is missing"},
    };
    for (const Case& c : cases) {
        MaterialDescription d = good;
        c.change(d);
        const MaterialResult r = MaterialFromDescription(d);
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.message << ": " << r.error();
    }
    EXPECT_EQ(MaterialFromDescription(good).error(), "");
}
