// Pieces of the library's one-line messages.
#include "calc/message_text.h"

#include <cmath>
#include <cstdio>

#include "data/quoted_text.h"

namespace alpharange::calc {

std::string Quoted(std::string_view text, std::size_t limit) { return QuotedText(text, limit); }

std::string Shown(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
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
