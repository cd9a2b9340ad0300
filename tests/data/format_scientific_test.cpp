// FormatScientific: numbers shown by the pattern "0.000E+00".
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <regex>
#include <string>

#include "data/number_format.h"
#include "tests/data/format_rule.h"

namespace alpharange {
namespace {
using rules::FormatByTheRule;

struct FormatCase {
    double value;
    std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.expected; }

class FormatScientificCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatScientificCases, WritesThePattern) {
    EXPECT_EQ(FormatScientific(GetParam().value), GetParam().expected)
        << "value " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatScientificCases,
    ::testing::Values(
        FormatCase{1, "1.000E+00"}, FormatCase{0.001, "1.000E-03"}, FormatCase{10000, "1.000E+04"},
        FormatCase{192.44, "1.924E+02"}, FormatCase{9.9996, "1.000E+01"},
        FormatCase{0.00012, "1.200E-04"}, FormatCase{0, "0.000E+00"}, FormatCase{-0.0, "0.000E+00"},
        // Ties on the decimal shown, a half away from zero (printf gives 1.000, 1.062, 1.234).
        FormatCase{1.0005, "1.001E+00"}, FormatCase{1.0625, "1.063E+00"},
        FormatCase{1.2345, "1.235E+00"}, FormatCase{9.9995, "1.000E+01"},
        FormatCase{-1.0005, "-1.001E+00"}, FormatCase{-1.0625, "-1.063E+00"},
        FormatCase{1.00049999999, "1.000E+00"}, FormatCase{2.5e-5, "2.500E-05"},
        // Negative values, three-digit exponents, the ends of the doubles.
        FormatCase{-192.44, "-1.924E+02"}, FormatCase{-0.001, "-1.000E-03"},
        FormatCase{1e100, "1.000E+100"}, FormatCase{1.23456e-150, "1.235E-150"},
        FormatCase{9.99951e99, "1.000E+100"}, FormatCase{DBL_MAX, "1.798E+308"},
        FormatCase{5e-324, "5.000E-324"}, FormatCase{DBL_MIN, "2.225E-308"},
        FormatCase{123456789, "1.235E+08"}, FormatCase{0.1 + 0.2, "3.000E-01"},
        FormatCase{1e-10, "1.000E-10"}, FormatCase{7, "7.000E+00"}));

TEST(FormatScientific, NotANumberAndInfinityGiveAText) {
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
    for (double v : specials) EXPECT_FALSE(FormatScientific(v).empty());
}

// Every text shown reads back to the value it shows, and showing that again gives the
// same text, over values spread across all the exponents of a double.
TEST(FormatScientific, RoundTripsThroughParseNumber) {
    const std::regex pattern("-?[1-9]\\.[0-9]{3}E[+-][0-9]{2,3}");
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int n = 0; n < 200000; ++n) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double x;
        std::uint64_t bits = state;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x) || x == 0) continue;
        const std::string text = FormatScientific(x);
        if (n % 50 == 0) {
            ASSERT_TRUE(std::regex_match(text, pattern)) << text;
        }
        const double shown = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(ParseNumber(text), shown) << text;
        if (std::isfinite(shown) && std::fabs(shown) >= DBL_MIN) {
            ASSERT_EQ(FormatScientific(shown), text) << x;
            ASSERT_LE(std::fabs(shown - x), 5.0001e-4 * std::fabs(x) + 1e-320) << text;
        }
    }
}

}  // namespace
}  // namespace alpharange

namespace alpharange {
namespace {

TEST(FormatScientific, AgreesWithTheRuleEverywhere) {
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    const auto next = [&] {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    for (int n = 0; n < 300000; ++n) {
        double x;
        std::uint64_t bits = next();
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x) || x == 0) continue;
        ASSERT_EQ(FormatScientific(x), FormatByTheRule(x)) << x;
    }
    // Values on and beside the ties, and beside the powers of ten, at many magnitudes.
    for (int exponent = -320; exponent <= 307; ++exponent) {
        for (int k = 0; k < 40; ++k) {
            char text[40];
            const int tie = 10000 + 10 * static_cast<int>(next() % 90000) + 5;  // 1.xxx5 ... 9.xxx5
            std::snprintf(text, sizeof text, "%d.%de%d", tie / 10000, tie % 10000, exponent);
            double x = std::strtod(text, nullptr);
            if (k % 4 == 1) x = std::nextafter(x, 0.0);
            if (k % 4 == 2) x = std::nextafter(x, HUGE_VAL);
            if (k % 4 == 3) {
                std::snprintf(text, sizeof text, "1e%d", exponent);
                x = std::nextafter(std::strtod(text, nullptr), (k & 4) ? 0.0 : HUGE_VAL);
            }
            if (!std::isfinite(x) || x == 0) continue;
            ASSERT_EQ(FormatScientific(x), FormatByTheRule(x)) << text;
            ASSERT_EQ(FormatScientific(-x), FormatByTheRule(-x)) << text;
        }
    }
}

}  // namespace
}  // namespace alpharange
