// Number conversions of the program: typed text to number, number to "0.000E+00" text.
#pragma once

#include <charconv>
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

// The floating-point conversions of the standard library, behind one seam: std::to_chars and
// std::from_chars where the library has them for double, else the same results another way (a
// standard library without them, as in the WebAssembly build).

// The shortest text that reads back as value, std::to_chars's plain form: fixed or scientific
// ("1e+20"), whichever is shorter, fixed on a tie; "inf", "-inf", "nan". Written to out, which
// has room for ShortestTextMax characters; gives the length.
inline constexpr std::size_t ShortestTextMax = 32;
std::size_t FormatShortestTo(double value, char* out);
std::string FormatShortest(double value);

// value with precision digits after the point, as "%.*e" (scientific) or "%.*f" writes it, written
// to out, which has room for PrecisionTextMax characters (precision at most 17; no terminating
// zero); gives the length. std::to_chars where the library has it (a long text output writes
// millions of these), else snprintf.
inline constexpr std::size_t PrecisionTextMax = 352;
std::size_t FormatPrecisionTo(double value, char* out, bool scientific, int precision);

// A number as messages show it: "%g", so 0.001, 1000, 2.5e-06.
std::string FormatShown(double value);

// The same digits always in scientific form: "1.0625e+00".
std::size_t FormatShortestScientificTo(double value, char* out);

// The double at the front of [first, last), as std::from_chars(first, last, value) reads it in
// its general format: an optional "-", decimal digits with an optional point and exponent, or
// "inf", "infinity", "nan"; no blanks, no "+". Out of range leaves value as it was.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

namespace number_format_detail {
// Each way by itself, where it exists, so that a test can hold them to each other.
bool LibraryHasFloatCharconv();
std::size_t ShortestByLibrary(double value, char* out, bool scientific);
std::size_t ShortestByDigits(double value, char* out, bool scientific);
std::from_chars_result ReadByLibrary(const char* first, const char* last, double& value);
std::from_chars_result ReadByScanning(const char* first, const char* last, double& value);
}  // namespace number_format_detail

}  // namespace alpharange
