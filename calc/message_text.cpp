// Pieces of the library's one-line messages.
#include "calc/message_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/quoted_text.h"
#include "data/read_decimal.h"

namespace alpharange::calc {

std::string Quoted(std::string_view text, std::size_t limit) { return QuotedText(text, limit); }

std::string Shown(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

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
    char buffer[40];
    const double a = std::abs(value);
    if (value != 0 && (a < 1e-3 || a >= 1e5)) {
        std::snprintf(buffer, sizeof buffer, "%.3e", value);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%#.4g", value);
    std::string s = buffer;
    if (s.ends_with('.')) s.pop_back();
    return s;
}

}  // namespace alpharange::calc
