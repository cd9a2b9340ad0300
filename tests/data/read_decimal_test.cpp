// The one reader of typed and stored numbers: what may follow a number, and the decimal comma.
#include "data/read_decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace alpharange {
namespace {

// Whatever follows the number: as a whole field nothing but blanks, before a unit no character
// that would continue a number.
TEST(ReadDecimal, WhatMayFollowTheNumber) {
    struct Case {
        const char* text;
        DecimalEnd end;
        std::optional<double> value;
        std::size_t length;
    };
    const Case cases[] = {
        {" 5.3 ", DecimalEnd::Whole, 5.3, 4},
        {"5.3um", DecimalEnd::Whole, std::nullopt, 0},
        {"1.2.3", DecimalEnd::Whole, std::nullopt, 0},
        {"+5", DecimalEnd::Whole, 5, 2},
        {"5.3um", DecimalEnd::Unit, 5.3, 3},
        {"5eV", DecimalEnd::Unit, 5, 1},
        {"5e3eV", DecimalEnd::Unit, 5000, 3},
        {"1.2.3um", DecimalEnd::Unit, std::nullopt, 0},
        {"5-3", DecimalEnd::Unit, std::nullopt, 0},
        {"", DecimalEnd::Whole, std::nullopt, 0},
        {"1e-999", DecimalEnd::Whole, std::nullopt, 0},
        {"0e-999", DecimalEnd::Whole, 0, 6},
    };
    for (const Case& c : cases) {
        const Result<DecimalRead> r = ReadDecimal(c.text, {.scan = {}, .end = c.end});
        ASSERT_EQ(r.ok(), c.value.has_value()) << "'" << c.text << "': " << r.error();
        if (!r) continue;
        EXPECT_EQ(r->value, *c.value) << c.text;
        EXPECT_EQ(r->length, c.length) << c.text;
    }
}

// The advice for a decimal comma: only digits, a comma and a digit; the whole text, its comma made
// a point, quoted as a message quotes it.
TEST(ReadDecimal, ADecimalCommaIsAdvisedAPoint) {
    const std::pair<const char*, const char*> cases[] = {
        {"5,3", "use a decimal point: 5.3"},
        {" -5,3 MeV ", "use a decimal point: -5.3 MeV"},
        {"+12,5um", "use a decimal point: +12.5um"},
        {"5.1,3", ""},  // a point already: the comma separates
        {"5,", ""},
        {",5", ""},
        {"1e3,5", ""},
        {"abc,5", ""},
    };
    for (const auto& [text, advice] : cases) {
        EXPECT_EQ(DecimalCommaHint(text), advice) << "'" << text << "'";
        const Result<DecimalRead> r = ReadDecimal(text, {.scan = {}, .end = DecimalEnd::Unit});
        if (*advice) EXPECT_EQ(r.error(), advice) << "'" << text << "'";
    }
}

}  // namespace
}  // namespace alpharange
