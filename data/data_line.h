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

// The power of ten of each stored number's last printed digit ("1.557E+01" gives -2, "0.50" -2,
// "12" 0): the number as printed stands for a value within half a unit of that digit.
using DataLineDigits = std::array<int, FieldsPerDataLine - 1>;

// ReadDataLine that also gives where each number's printed digits end.
Result<void> ReadDataLine(std::string_view line, DataLineValues& values, DataLineDigits& digits);

// The last field of line (a data line that holds seven numbers), and whether a blank or a comma
// follows it, so that a line the file ends in can be seen to be whole.
struct LastField {
    std::string_view text;
    bool separated = false;
};
LastField LastFieldOf(std::string_view line);

}  // namespace alpharange
