// ParseNumber: the typed energy to a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/number_format.h"

namespace alpharange {
namespace {

struct ParseCase {
    std::string text;
    double expected;
};

const double inf = std::numeric_limits<double>::infinity();

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text.substr(0, 40) << '"'; }

class ParseNumberCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberCases, ReadsTheLeadingNumber) {
    const ParseCase& c = GetParam();
    const double got = ParseNumber(c.text);
    EXPECT_EQ(got, c.expected) << "text: \"" << c.text << "\"";
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << "text: \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberCases,
    ::testing::Values(
        // The forms the program writes and the examples of its rules.
        ParseCase{"1.000E-03", 0.001}, ParseCase{"0.001", 0.001}, ParseCase{"5", 5},
        ParseCase{"0.5MeV", 0.5}, ParseCase{"1,5", 1}, ParseCase{"2 0", 20},
        ParseCase{"1.5e-2", 0.015}, ParseCase{"1.5D-2", 0.015}, ParseCase{"1.5d-2", 0.015},
        ParseCase{"1.5E+2", 150}, ParseCase{"1.5e2", 150}, ParseCase{"", 0},
        // Signs.
        ParseCase{"+3", 3}, ParseCase{"-3", -3}, ParseCase{"-.5", -0.5}, ParseCase{"++1", 0},
        ParseCase{"--1", 0}, ParseCase{"+-1", 0}, ParseCase{"- 2", -2},
        // No digits, or an exponent letter without digits.
        ParseCase{"abc", 0}, ParseCase{".", 0}, ParseCase{"-", 0}, ParseCase{".e5", 0},
        ParseCase{"1e+", 1}, ParseCase{"1e", 1}, ParseCase{"1e-", 1}, ParseCase{"2D", 2},
        ParseCase{"nan", 0}, ParseCase{"inf", 0}, ParseCase{"0x10", 0},
        // Where the number ends.
        ParseCase{"1.2.3", 1.2}, ParseCase{"5.e1", 50}, ParseCase{"1E5E3", 1e5},
        ParseCase{"12abc34", 12}, ParseCase{"1\r5", 1}, ParseCase{"3;4", 3},
        // Blanks anywhere are dropped first.
        ParseCase{"\t1\t.\t5\n", 1.5}, ParseCase{" 1 e 3 ", 1000}, ParseCase{"1 e - 3", 0.001},
        ParseCase{"   ", 0},
        // Outside the doubles: overflow is infinity, underflow zero; subnormals are kept.
        ParseCase{"1e999", inf}, ParseCase{"-1e999", -inf}, ParseCase{"1e-999", 0},
        ParseCase{"-1e-999", -0.0}, ParseCase{"0.0001e313", inf}, ParseCase{"0.0001e312", 1e308},
        ParseCase{"1000e-330", 0}, ParseCase{"1e99999999999999999999", inf},
        ParseCase{"4.9e-324", 4.9e-324}, ParseCase{"1.797e308", 1.797e308},
        ParseCase{"1.8e308", inf}, ParseCase{std::string(400, '9'), inf},
        ParseCase{"0." + std::string(400, '0') + "1", 0},
        ParseCase{"1" + std::string(300, '0') + "e-300", 1}));

}  // namespace
}  // namespace alpharange
