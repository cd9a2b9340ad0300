// Number conversions of the program: typed text to number, number to "0.000E+00" text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace alpharange {

// The number at the front of text; blanks anywhere are dropped first, "." is the only
// decimal point, D/d serve as exponent letters too. No digits give 0.
double ParseNumber(std::string_view text);

// value in the pattern "0.000E+00", the mantissa rounded half away from zero.
std::string FormatScientific(double value);

// The same text written to out, which has room for ScientificTextMax characters (no terminating
// zero is written); gives the text's length.
inline constexpr std::size_t ScientificTextMax = 11;
std::size_t FormatScientificTo(double value, char* out);

}  // namespace alpharange
