// Pieces of the library's one-line messages.
#include "calc/message_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace alpharange::calc {

std::string Quoted(std::string_view text, std::size_t limit) {
    bool cut = false;
    if (text.size() > limit) {
        std::size_t n = limit;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        text = text.substr(0, n);
        cut = true;
    }
    std::string out;
    out.reserve(text.size() + 3);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += (b < 0x20 || b == 0x7F) ? '?' : c;
    }
    if (cut) out += "...";
    return out;
}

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
        if (!inside(std::strtod(buffer, nullptr))) break;
    }
    return buffer;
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
