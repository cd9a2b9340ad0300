// Pieces of the library's one-line messages.
#include "calc/message_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/number_format.h"
#include "data/quoted_text.h"
#include "data/read_decimal.h"

namespace alpharange::calc {

std::string Quoted(std::string_view text, std::size_t limit) { return QuotedText(text, limit); }

std::string Shown(double value) { return FormatShown(value); }

std::string ShownOutside(double value, double low, double high) {
    const auto inside = [&](double v) { return v >= low && v <= high; };
    if (inside(value)) return Shown(value);
    char buffer[40];
    for (int figures = 6; figures <= 17; ++figures) {
        std::snprintf(buffer, sizeof buffer, "%.*g", figures, value);
        const Result<DecimalRead> shown = ReadDecimal(buffer);
        if (!shown || !inside(shown->value)) break;
    }
    return buffer;
}

std::string ValueAsTyped(std::string_view typed, double value, std::string_view unit, double low,
                         double high) {
    const std::string number = ShownOutside(value, low, high);
    const std::string shown = number + " " + std::string(unit);
    std::string compact;
    for (const char c : typed) {
        if (c != ' ' && c != '\t') compact += c;
    }
    if (compact.empty() || compact == number || compact == number + std::string(unit)) return shown;
    return "'" + Quoted(typed) + "' (" + shown + ")";
}

std::string FourFigures(double value) {
    if (!std::isfinite(value)) return FormatShown(value);
    char buffer[PrecisionTextMax];
    const std::size_t sci = FormatPrecisionTo(value, buffer, true, 3);
    const double a = std::abs(value);
    if (value != 0 && (a < 1e-3 || a >= 1e5)) return {buffer, sci};
    // as "%#.4g" without a trailing point: the exponent of the value rounded to four figures
    // chooses between the two forms
    const char* const end = buffer + sci;
    const char* e = std::find(static_cast<const char*>(buffer), end, 'e') + 1;  // "e+05", "e-04"
    int exponent = 0;
    std::from_chars(e + (*e == '+'), end, exponent);
    if (exponent < -4 || exponent >= 4) return {buffer, sci};
    return {buffer, FormatPrecisionTo(value, buffer, false, 3 - exponent)};
}

std::string Wrapped(std::string_view text, std::size_t width, std::size_t indent,
                    std::size_t first) {
    const auto columns = [](std::string_view s) {
        std::size_t n = 0;
        for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    };
    std::vector<std::string_view> words;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t end = std::min(text.find(' ', k), text.size());
        if (end > k) words.push_back(text.substr(k, end - k));
        k = end + 1;
    }
    std::string out;
    std::size_t column = first;
    bool lineEmpty = true;
    for (const std::string_view w : words) {
        const std::size_t n = columns(w);
        if (!lineEmpty && column + 1 + n > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        for (const char c : w) out += c == '\x01' ? ' ' : c;
        column += n;
        lineEmpty = false;
    }
    return out;
}

}  // namespace alpharange::calc
