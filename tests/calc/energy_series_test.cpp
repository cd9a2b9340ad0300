// The energies of a table of values: ranges in equal steps worked by hand, and typed lists.
#include "calc/energy_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace alpharange::calc {
namespace {

TEST(EnergySeries, EqualStepsOfTheEnergyOrItsLogarithm) {
    const Result<std::vector<double>> log3 = EnergySeries(0.1, 10, 3, true);
    ASSERT_TRUE(log3) << log3.error();
    ASSERT_EQ(log3->size(), 3u);
    EXPECT_EQ((*log3)[0], 0.1);
    EXPECT_NEAR((*log3)[1], 1, 1e-15);
    EXPECT_EQ((*log3)[2], 10);
    // 50 points from 0.1 to 10 MeV: a constant ratio of 100^(1/49), the ends exact
    const Result<std::vector<double>> log50 = EnergySeries(0.1, 10, 50, true);
    ASSERT_TRUE(log50) << log50.error();
    ASSERT_EQ(log50->size(), 50u);
    EXPECT_EQ(log50->front(), 0.1);
    EXPECT_EQ(log50->back(), 10);
    for (std::size_t k = 1; k < 50; ++k)
        EXPECT_NEAR((*log50)[k] / (*log50)[k - 1], std::pow(100.0, 1.0 / 49), 1e-13) << k;
    const Result<std::vector<double>> linear = EnergySeries(1, 2, 5, false);
    ASSERT_TRUE(linear) << linear.error();
    EXPECT_EQ(*linear, (std::vector<double>{1, 1.25, 1.5, 1.75, 2}));
}

TEST(EnergySeries, Refusals) {
    const struct {
        double first, last;
        int count;
        std::string message;
    } cases[] = {
        {0, 1, 5, "the first and the last energy must be above 0"},
        {1, HUGE_VAL, 5, "the first and the last energy must be above 0"},
        {2, 1, 5, "the last energy must be above the first"},
        {1, 1, 5, "the last energy must be above the first"},
        {1, 2, 1, "the number of energies must be from 2 to 10000"},
        {1, 2, 10001, "the number of energies must be from 2 to 10000"},
    };
    for (const auto& c : cases) {
        const Result<std::vector<double>> e = EnergySeries(c.first, c.last, c.count, true);
        ASSERT_FALSE(e) << c.message;
        EXPECT_EQ(e.error(), c.message);
    }
}

TEST(EnergySeries, AListReadAsTheEnergyBoxReadsIt) {
    const Unit keV = *FindUnit("keV", QuantityKind::Energy);
    const Result<std::vector<double>> e = EnergyList(" 100, 1000;\n5.3 MeV,, 2 MeV/u ", keV);
    ASSERT_TRUE(e) << e.error();
    ASSERT_EQ(e->size(), 4u);
    EXPECT_NEAR((*e)[0], 0.1, 1e-15);
    EXPECT_NEAR((*e)[1], 1, 1e-15);
    EXPECT_EQ((*e)[2], 5.3);
    EXPECT_NEAR((*e)[3], 8.0052, 1e-12);
    const struct {
        const char* text;
        std::string message;
    } refusals[] = {
        {"1, abc", "energy 2: 'abc' is not an energy (a number and a unit, e.g. 5.3MeV)"},
        {"1, -2", "energy 2: '-2': an energy must be above 0"},
        {" , ;", "no energies (give them separated by commas)"},
    };
    for (const auto& r : refusals) {
        const Result<std::vector<double>> bad = EnergyList(r.text, keV);
        ASSERT_FALSE(bad) << r.text;
        EXPECT_EQ(bad.error(), r.message);
    }
    std::string many;
    for (int k = 0; k <= MaxSeriesEnergies; ++k) many += "1,";
    const Result<std::vector<double>> tooMany = EnergyList(many, keV);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error(), "more than 10000 energies");
}

}  // namespace
}  // namespace alpharange::calc
