// The seam over the library's floating-point conversions (data/number_format.h).
//
// Where the standard library lacks std::to_chars and std::from_chars for double, the shortest
// digits come from the Dragonbox algorithm of the header-only fmt library and are laid out as
// std::to_chars lays them out, and numbers are read by strtod in the "C" locale (correctly
// rounded in glibc and musl) after the text has been checked against from_chars's grammar.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "data/number_format.h"

#if __has_include(<fmt/format.h>)
#define FMT_HEADER_ONLY
#include <fmt/format.h>
#define ALPHARANGE_HAVE_SHORTEST_DIGITS 1
#endif

namespace alpharange {
namespace number_format_detail {
namespace {

__extension__ typedef unsigned __int128 Wide;  // a whole double below 1e23, exactly

std::size_t Put(char* out, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

// The decimal digits of v (at least one) written backwards from end; gives their first.
template <class Unsigned>
char* DigitsBackwards(Unsigned v, char* end) {
    do {
        *--end = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    return end;
}

}  // namespace

bool LibraryHasFloatCharconv() {
#if defined(__cpp_lib_to_chars)
    return true;
#else
    return false;
#endif
}

std::size_t ShortestByLibrary(double value, char* out, bool scientific) {
#if defined(__cpp_lib_to_chars)
    const auto r =
        scientific ? std::to_chars(out, out + ShortestTextMax, value, std::chars_format::scientific)
                   : std::to_chars(out, out + ShortestTextMax, value);
    return static_cast<std::size_t>(r.ptr - out);
#else
    return ShortestByDigits(value, out, scientific);
#endif
}

std::size_t ShortestByDigits(double value, char* out, bool scientific) {
#if defined(ALPHARANGE_HAVE_SHORTEST_DIGITS)
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return Put(out, negative ? "-nan" : "nan");
    if (std::isinf(value)) return Put(out, negative ? "-inf" : "inf");
    char* p = out;
    if (negative) *p++ = '-';
    if (value == 0) {
        std::memcpy(p, scientific ? "0e+00" : "0", scientific ? 5 : 1);
        return static_cast<std::size_t>(p - out) + (scientific ? 5 : 1);
    }
    const auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    std::uint64_t significand = decimal.significand;
    int exponent = decimal.exponent;
    while (significand % 10 == 0) {
        significand /= 10;
        ++exponent;
    }
    char digitsBuffer[24];
    char* const digitsEnd = digitsBuffer + sizeof digitsBuffer;
    const char* const digits = DigitsBackwards(significand, digitsEnd);
    const int n = static_cast<int>(digitsEnd - digits);
    const int power = exponent + n - 1;  // of the first digit
    const int powerDigits = std::abs(power) >= 100 ? 3 : 2;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + powerDigits;
    const int fixedLength =
        exponent >= 0 ? n + exponent : (n + exponent > 0 ? n + 1 : 2 - exponent);

    if (scientific || scientificLength < fixedLength) {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'e';
        *p++ = power < 0 ? '-' : '+';
        const int a = std::abs(power);
        if (a >= 100) *p++ = static_cast<char>('0' + a / 100);
        *p++ = static_cast<char>('0' + a / 10 % 10);
        *p++ = static_cast<char>('0' + a % 10);
    } else if (exponent >= 0) {
        // A whole number: its exact digits, as printf's "%.0f" gives them (beyond 2^53 they may
        // differ from the shortest digits followed by zeros). Fixed is chosen only below 1e23.
        const double magnitude = std::fabs(value);
        std::uint64_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        const int binaryExponent = static_cast<int>(bits >> 52);
        Wide whole = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int shift = binaryExponent - 1075;
        if (shift >= 0) {
            whole <<= shift;
        } else {
            whole >>= -shift;  // exact: the value is whole
        }
        char wholeBuffer[48];
        char* const wholeEnd = wholeBuffer + sizeof wholeBuffer;
        const char* const first = DigitsBackwards(whole, wholeEnd);
        std::memcpy(p, first, static_cast<std::size_t>(wholeEnd - first));
        p += wholeEnd - first;
    } else if (n + exponent > 0) {
        const int before = n + exponent;
        std::memcpy(p, digits, static_cast<std::size_t>(before));
        p += before;
        *p++ = '.';
        std::memcpy(p, digits + before, static_cast<std::size_t>(n - before));
        p += n - before;
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int k = 0; k < -(n + exponent); ++k) *p++ = '0';
        std::memcpy(p, digits, static_cast<std::size_t>(n));
        p += n;
    }
    return static_cast<std::size_t>(p - out);
#else
    (void)value;
    (void)out;
    (void)scientific;
    return 0;
#endif
}

std::from_chars_result ReadByLibrary(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return ReadByScanning(first, last, value);
#endif
}

std::from_chars_result ReadByScanning(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    const auto startsWith = [&](const char* at, const char* word) {
        for (; *word; ++word, ++at) {
            if (at == last || lower(*at) != *word) return false;
        }
        return true;
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    if (startsWith(p, "inf")) {
        const std::size_t length = startsWith(p, "infinity") ? 8 : 3;
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return {p + length, std::errc()};
    }
    if (startsWith(p, "nan")) {
        const char* end = p + 3;
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last &&
                   (isDigit(*q) || *q == '_' || (lower(*q) >= 'a' && lower(*q) <= 'z')))
                ++q;
            if (q != last && *q == ')') end = q + 1;
        }
        value = negative ? -std::numeric_limits<double>::quiet_NaN()
                         : std::numeric_limits<double>::quiet_NaN();
        return {end, std::errc()};
    }

    // The decimal form: digits, an optional point and digits (one digit at least), then an
    // exponent only when digits follow its letter and sign.
    const char* q = p;
    bool anyDigit = false, nonZero = false;
    while (q != last && isDigit(*q)) {
        anyDigit = true;
        nonZero = nonZero || *q != '0';
        ++q;
    }
    if (q != last && *q == '.') {
        ++q;
        while (q != last && isDigit(*q)) {
            anyDigit = true;
            nonZero = nonZero || *q != '0';
            ++q;
        }
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (q != last && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        if (e != last && isDigit(*e)) {
            while (e != last && isDigit(*e)) ++e;
            q = e;
        }
    }

    // strtod reads the very same characters; the copy ends them with a zero.
    const std::size_t length = static_cast<std::size_t>(q - first);
    char small[128];
    std::string large;
    char* text = small;
    if (length >= sizeof small) {
        large.assign(first, length);
        text = large.data();
    } else {
        std::memcpy(small, first, length);
        small[length] = '\0';
    }
    const int savedErrno = errno;
    errno = 0;
    const double read = std::strtod(text, nullptr);
    const bool outOfRange = std::isinf(read) || (read == 0 && nonZero);
    errno = savedErrno;
    if (outOfRange) return {q, std::errc::result_out_of_range};
    value = read;
    return {q, std::errc()};
}

}  // namespace number_format_detail

std::size_t FormatShortestTo(double value, char* out) {
    return number_format_detail::ShortestByLibrary(value, out, false);
}

std::size_t FormatShortestScientificTo(double value, char* out) {
    return number_format_detail::ShortestByLibrary(value, out, true);
}

std::size_t FormatPrecisionTo(double value, char* out, bool scientific, int precision) {
#if defined(__cpp_lib_to_chars)
    const auto r = std::to_chars(
        out, out + PrecisionTextMax, value,
        scientific ? std::chars_format::scientific : std::chars_format::fixed, precision);
    return static_cast<std::size_t>(r.ptr - out);
#else
    char text[PrecisionTextMax + 1];
    const int n = std::snprintf(text, sizeof text, scientific ? "%.*e" : "%.*f", precision, value);
    const std::size_t length = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), PrecisionTextMax);
    std::memcpy(out, text, length);
    return length;
#endif
}

std::string FormatShown(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string FormatShortest(double value) {
    char text[ShortestTextMax];
    return std::string(text, FormatShortestTo(value, text));
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return number_format_detail::ReadByLibrary(first, last, value);
}

}  // namespace alpharange
