// DecodeText: table-file bytes to UTF-8, stray bytes as Latin-1, counted in characters.
#include "data/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace alpharange {
namespace {

struct DecodeCase {
    std::string bytes;
    std::size_t maxChars;
    std::string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class DecodeTextCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextCases, Decodes) {
    EXPECT_EQ(DecodeText(GetParam().bytes, GetParam().maxChars), GetParam().expected);
}

constexpr std::size_t all = std::string::npos;

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeTextCases,
    ::testing::Values(
        DecodeCase{"IRON", all, "IRON"}, DecodeCase{"", all, ""},
        DecodeCase{"\xE9\x89\x84 (Fe)", all, "\xE9\x89\x84 (Fe)"},  // valid UTF-8 kept
        DecodeCase{"Fe\xE9", all, "Fe\xC3\xA9"},                    // Latin-1 e-acute
        DecodeCase{"\xFF\xFE", all, "\xC3\xBF\xC3\xBE"},
        DecodeCase{"\xE9\x89", all, "\xC3\xA9\xC2\x89"},              // cut-off sequence
        DecodeCase{"\xC0\x80", all, "\xC3\x80\xC2\x80"},              // overlong NUL
        DecodeCase{"\xED\xA0\x80", all, "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
        DecodeCase{"\xF4\x90\x80\x80", all, "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // > U+10FFFF
        DecodeCase{"\xF0\x9F\x98\x80!", all, "\xF0\x9F\x98\x80!"},
        // The limit counts characters, not bytes.
        DecodeCase{"abcdef", 3, "abc"},
        DecodeCase{"\xE9\x89\x84\xE9\x89\x84x", 2, "\xE9\x89\x84\xE9\x89\x84"},
        DecodeCase{"a\xE9z", 2, "a\xC3\xA9"}, DecodeCase{"ab", 0, ""}));

}  // namespace
}  // namespace alpharange
