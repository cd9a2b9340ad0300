#include "tests/data/format_rule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace alpharange::rules {

std::string FormatByTheRule(double value) {
    if (value == 0) return "0.000E+00";
    char buf[64];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
    const std::string s(buf, end);
    const auto e = s.find('e');
    std::string digits = s.substr(0, 1) + (e > 1 ? s.substr(2, e - 2) : "");
    int exponent = std::atoi(s.c_str() + e + 1);
    digits.resize(std::max<std::size_t>(digits.size(), 5), '0');
    int m = std::atoi(digits.substr(0, 4).c_str());
    if (digits[4] >= '5') ++m;
    if (m == 10000) m = 1000, ++exponent;
    char out[32];
    std::snprintf(out, sizeof out, "%s%d.%03dE%c%02d", value < 0 ? "-" : "", m / 1000, m % 1000,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
}

}  // namespace alpharange::rules
