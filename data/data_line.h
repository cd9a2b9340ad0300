// One data line of a table file: seven numbers separated by blanks or a comma.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/result.h"

namespace alpharange {

inline constexpr int FieldsPerDataLine = 7;

// The six stored numbers of a data line: energy, electronic, nuclear and total stopping
// power, CSDA and projected range. The seventh field is checked to be a number, never kept.
using DataLineValues = std::array<double, FieldsPerDataLine - 1>;

// Reads line into values. Fields are separated by spaces or tabs, or by a comma with or
// without blanks around it; each must be a decimal number (optional sign, digits with an
// optional ".", optional exponent "E"/"e" with optional sign and digits) that fits in a
// finite double. A refusal says why, e.g. "expected 7 numbers, found 6" or "'abc' is not a
// number". (The values go to an out-parameter: this is the path of every row of every table.)
Result<void> ReadDataLine(std::string_view line, DataLineValues& values);

}  // namespace alpharange
