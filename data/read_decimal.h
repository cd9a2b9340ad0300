// Every number a person types or a text file holds, read one way: the decimal scanner
// (data/scan_decimal.h) with options, then one conversion, with one set of refusals. Locale-free:
// "." is the only decimal point whatever the locale says.
//
// Refused everywhere: hexadecimal ("0x1p0"), "inf" and "nan" (which hold no digit), a decimal
// comma ("5,3", advised "use a decimal point: 5.3"), and a number outside the doubles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/result.h"
#include "data/scan_decimal.h"

namespace alpharange {

// What may follow the number in its text (blanks, space and tab, around it aside).
enum class DecimalEnd {
    Whole,  // nothing: the number is the whole text
    Unit,   // nothing, or a unit: anything but a character that would continue a number
            // (a digit, ".", ",", "+" or "-")
};

struct DecimalReadOptions {
    DecimalOptions scan;  // exponent letters, and whether blanks inside the number are dropped
    DecimalEnd end = DecimalEnd::Whole;
};

struct DecimalRead {
    double value = 0;        // finite
    std::size_t length = 0;  // characters of the text up to the number's end, leading blanks in
};

// The refusals. NotANumber: no number at all ("inf" and "nan" among them), or one that goes on as
// no number can ("1.2.3"; "12abc" as a whole field); a reader with words of its own for that case
// compares error() with it and says what the field should be. NumberOutOfRange: too large, or too
// small but not zero, for a double. And two pieces of advice, the same words in every front end:
// HexadecimalRefused ("0x1p0"), and for a decimal comma DecimalCommaHint's.
inline constexpr std::string_view NotANumber = "not a number";
inline constexpr std::string_view NumberOutOfRange = "the number is out of range";
inline constexpr std::string_view HexadecimalRefused =
    "write the number in decimal, not hexadecimal";

// The number at the front of text, or a refusal.
Result<DecimalRead> ReadDecimal(std::string_view text, DecimalReadOptions options = {});

// What a reader with words of its own says of a refusal of ReadDecimal: a piece of advice
// (hexadecimal, a decimal comma) as it stands, the same words in every front end; otherwise for
// anything else.
std::string NumberRefusal(std::string_view error, std::string_view otherwise);

// The advice for a number written with a decimal comma ("5,3", "5,3 MeV"): "use a decimal
// point: 5.3 MeV"; "" for any other text.
std::string DecimalCommaHint(std::string_view text);

}  // namespace alpharange
