// Checks shared by the fuzz targets: plain statements of the rules, to compare against.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/data/format_rule.h"

namespace alpharange::fuzz {

using alpharange::rules::FormatByTheRule;

// Stops the run with a message (libFuzzer then saves the input).
[[noreturn]] void Fail(const std::string& what);

// A folder of this process's own for a target's files, in memory where the system has one
// ("alpharange-fuzz-<target>-" and a unique ending), made now and removed with everything in it
// at exit.
std::filesystem::path ScratchFolder(std::string_view target);

// Stops the run unless refusal, the refusal of what, is one line and not empty.
void CheckOneLine(const std::string& refusal, std::string_view what);

// The input cut at its NUL bytes into at most parts pieces (the last holds the rest).
std::vector<std::string_view> SplitAtNul(std::string_view text, std::size_t parts);

bool IsValidUtf8(std::string_view text);

// Number of characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(std::string_view text);

// ParseNumber's rules written out: blanks dropped, the longest leading number (D/d also
// exponent letters), read by strtod in the C locale.
double ParseByTheRule(std::string_view text);

// Stops the run unless ScanDecimal (with its short path for the d.dddE+dd shape) and the
// general scanner read text alike under every set of options, to the same decimal and the same
// double.
void CheckShortScanAgainstGeneral(std::string_view text);

// True when text has the pattern "0.000E+00", with an optional "-" and two or three
// exponent digits, and a first digit that is not 0 (or is exactly "0.000E+00").
bool HasDisplayPattern(std::string_view text);

}  // namespace alpharange::fuzz
