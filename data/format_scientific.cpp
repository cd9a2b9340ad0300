// Number to "0.000E+00" text.
//
// The mantissa is rounded on the decimal the user would see, the shortest one that reads back
// as the same double: 1.0005 gives 1.001E+00 and 1.0625 gives 1.063E+00, a half always away
// from zero. Scaling the value to four digits in a double finds that result directly, except
// for a value within a hair of a tie; those take the exact way through std::to_chars.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/number_format.h"

namespace alpharange {
namespace {

constexpr int MinPower = -310, MaxPower = 310;

// 10^j as the nearest double, for j from MinPower to MaxPower.
double PowerOfTen(int j) {
    static const auto table = [] {
        std::array<double, MaxPower - MinPower + 1> t{};
        for (int k = MinPower; k <= MaxPower; ++k) {
            char text[8];
            text[0] = '1';
            text[1] = 'e';
            const auto end = std::to_chars(text + 2, text + sizeof text, k).ptr;
            ReadDouble(text, end, t[k - MinPower]);  // 0 below the subnormals
        }
        return t;
    }();
    return table[j - MinPower];
}

// The four significant digits (1000 to 9999) and the power of ten of the first, for a
// positive finite x, the exact way: from the shortest decimal of x, e.g. "1.0625e+00".
void FourDigitsExactly(double x, int& digits, int& power) {
    std::array<char, 40> shortest;
    static_assert(sizeof shortest >= ShortestTextMax);
    const char* const end = shortest.data() + FormatShortestScientificTo(x, shortest.data());
    std::array<int, 5> d{};  // the first five significant digits, zeros past the end
    int count = 0;
    const char* p = shortest.data();
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && count < 5) d[count++] = *p - '0';
    }
    power = 0;
    if (p != end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, power);
    digits = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3] + (d[4] >= 5 ? 1 : 0);
    if (digits == 10000) {  // 9.9995 became 10.000
        digits = 1000;
        ++power;
    }
}

// The same by scaling in a double. False when x lies so near a tie, or so near the ends of
// the doubles, that the scaled value cannot decide.
bool FourDigitsQuickly(double x, int& digits, int& power) {
    if (!(x >= 1e-300 && x < 1e300)) return false;
    // floor(log10(2) * (binary exponent - 1)), x being normal: an estimate of the decimal
    // power within one, put right below.
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);  // std::bit_cast, which not every library has yet
    const int binaryExponent = static_cast<int>(bits >> 52) - 1022;
    power = ((binaryExponent - 1) * 78913) >> 18;
    double scaled = x * PowerOfTen(3 - power);
    if (scaled >= 10000) {
        ++power;
        scaled = x * PowerOfTen(3 - power);
    } else if (scaled < 1000) {
        --power;
        scaled = x * PowerOfTen(3 - power);
    }
    const auto whole = static_cast<int>(scaled);  // scaled is positive: its floor
    const double fraction = scaled - whole;
    // The scaled value is within about 1e-11 of the exact one, and the shortest decimal
    // within a hair more; away from a tie all three round alike.
    if (fraction - 0.5 < 1e-6 && 0.5 - fraction < 1e-6) return false;
    digits = whole + (fraction > 0.5 ? 1 : 0);
    if (digits == 10000) {
        digits = 1000;
        ++power;
    }
    return digits >= 1000 && digits <= 9999;
}

}  // namespace

std::size_t FormatScientificTo(double value, char* out) {
    const auto put = [out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return text.size();
    };
    if (std::isnan(value)) return put("NaN");
    if (std::isinf(value)) return put(value > 0 ? "Infinity" : "-Infinity");
    if (value == 0) return put("0.000E+00");

    int digits, power;
    const double x = std::fabs(value);
    if (!FourDigitsQuickly(x, digits, power)) FourDigitsExactly(x, digits, power);

    // At most "-9.999E-324", 11 characters.
    const int a = power < 0 ? -power : power;
    char* p = out;
    if (value < 0) *p++ = '-';
    *p++ = static_cast<char>('0' + digits / 1000);
    *p++ = '.';
    *p++ = static_cast<char>('0' + digits / 100 % 10);
    *p++ = static_cast<char>('0' + digits / 10 % 10);
    *p++ = static_cast<char>('0' + digits % 10);
    *p++ = 'E';
    *p++ = power < 0 ? '-' : '+';
    if (a >= 100) *p++ = static_cast<char>('0' + a / 100);
    *p++ = static_cast<char>('0' + a / 10 % 10);
    *p++ = static_cast<char>('0' + a % 10);
    return static_cast<std::size_t>(p - out);
}

std::string FormatScientific(double value) {
    char text[ScientificTextMax];
    // The string's own small buffer holds the text.
    return std::string(text, FormatScientificTo(value, text));
}

}  // namespace alpharange
