// Number to "0.000E+00" text.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>  // std::abs
#include <string>

#include "data/number_format.h"

namespace alpharange {

std::string FormatScientific(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0.000E+00";

    // The shortest decimal that reads back as this double, e.g. "1.0625e+00" or "5e-324".
    std::array<char, 40> shortest;
    const auto result = std::to_chars(shortest.data(), shortest.data() + shortest.size(),
                                      std::fabs(value), std::chars_format::scientific);
    const char* p = shortest.data();
    const char* const end = result.ptr;

    // Its significant digits, and its power of ten.
    std::array<int, 20> digits{};
    int count = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && count < static_cast<int>(digits.size())) digits[count++] = *p - '0';
    }
    int exponent = 0;
    if (p != end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);  // after the 'e'

    // Four significant digits, the fifth and later rounding a half away from zero.
    std::array<int, 4> m{digits[0], digits[1], digits[2], digits[3]};
    if (count > 4 && digits[4] >= 5) {
        int k = 3;
        while (k >= 0 && ++m[k] == 10) m[k--] = 0;
        if (k < 0) {  // 9.9995 became 10.000
            m = {1, 0, 0, 0};
            ++exponent;
        }
    }

    std::string text;
    text.reserve(11);
    if (value < 0) text += '-';
    text += static_cast<char>('0' + m[0]);
    text += '.';
    for (int k = 1; k < 4; ++k) text += static_cast<char>('0' + m[k]);
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const int a = std::abs(exponent);
    if (a >= 100) text += static_cast<char>('0' + a / 100);
    text += static_cast<char>('0' + a / 10 % 10);
    text += static_cast<char>('0' + a % 10);
    return text;
}

}  // namespace alpharange
