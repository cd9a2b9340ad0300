// The one decimal scanner of the program: a decimal number at the front of a text, scanned once
// into its sign, digits and power of ten, then converted once to the nearest double.
//
// The form: an optional sign, digits with an optional "." (at least one digit), then an optional
// exponent, its letter E or e (D and d too when asked), an optional sign and digits. The exponent
// is part of the number only when digits follow its letter; the number ends at the first
// character that cannot continue it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/exact_decimal.h"

namespace alpharange {

struct DecimalOptions {
    bool dExponent = false;   // D and d are exponent letters as well as E and e
    bool dropBlanks = false;  // blanks (space, tab, line feed) anywhere are skipped
};

// A scanned decimal: the value is mantissa × 10^power, to the first 19 significant digits.
struct Decimal {
    std::size_t length = 0;  // characters of the text up to the number's end; 0: no number
    bool negative = false;
    std::uint64_t mantissa = 0;  // the first 19 significant digits
    int significant = 0;         // significant digits, from the first non-zero one
    long long power = 0;         // power of ten of the mantissa's last digit, exponent included
};

// The general scanner, for every shape.
Decimal ScanDecimalGeneral(std::string_view text, DecimalOptions options);

// The scanner: the shape tables are written in, "d.dddE+dd" (exponent sign either way), is read
// on a short path; everything else goes the general way, with the same result.
inline Decimal ScanDecimal(std::string_view text, DecimalOptions options) {
    std::size_t i = 0;
    if (options.dropBlanks) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    }
    const std::size_t n = text.size() - i;
    if (n >= 9) {
        const char* p = text.data() + i;
        const auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
        const unsigned d0 = digit(p[0]), d2 = digit(p[2]), d3 = digit(p[3]), d4 = digit(p[4]);
        const unsigned d7 = digit(p[7]), d8 = digit(p[8]);
        const char letter = p[5];
        const bool isLetter = letter == 'E' || letter == 'e' ||
                              (options.dExponent && (letter == 'D' || letter == 'd'));
        if (p[1] == '.' && isLetter && (p[6] == '+' || p[6] == '-') && d0 <= 9 && d2 <= 9 &&
            d3 <= 9 && d4 <= 9 && d7 <= 9 && d8 <= 9) {
            // The number ends here unless a digit (past blanks, where they are dropped) follows.
            std::size_t k = 9;
            if (options.dropBlanks) {
                while (k < n && (p[k] == ' ' || p[k] == '\t' || p[k] == '\n')) ++k;
            }
            if (k == n || digit(p[k]) > 9) {
                Decimal d;
                d.length = i + 9;
                d.mantissa = d0 * 1000 + d2 * 100 + d3 * 10 + d4;
                d.significant = d0 ? 4 : d2 ? 3 : d3 ? 2 : d4 ? 1 : 0;
                const int exponent = static_cast<int>(d7 * 10 + d8);
                d.power = (p[6] == '-' ? -exponent : exponent) - 3;
                return d;
            }
        }
    }
    return ScanDecimalGeneral(text, options);
}

// The decimal outside the doubles, when it is: too large, or too small (not zero) for a double.
enum class DecimalRange { Finite, Overflow, Underflow };

// The long way for what DecimalToDouble cannot do quickly: the number's characters in text read
// by std::from_chars. An overflow gives infinity and an underflow zero, with the number's sign.
DecimalRange LongDecimalToDouble(const Decimal& d, std::string_view text, DecimalOptions options,
                                 double& value);

// d, scanned from text with options, as the nearest double (what std::from_chars gives).
inline DecimalRange DecimalToDouble(const Decimal& d, std::string_view text, DecimalOptions options,
                                    double& value) {
    if (d.mantissa == 0) {
        value = d.negative ? -0.0 : 0.0;
        return DecimalRange::Finite;
    }
    if (d.significant <= 19 && d.power >= -22 && d.power <= 22 &&
        ShortDecimalToDouble(d.mantissa, static_cast<int>(d.power), value)) {
        if (d.negative) value = -value;
        return DecimalRange::Finite;
    }
    return LongDecimalToDouble(d, text, options, value);
}

}  // namespace alpharange
