// Blanks and letter case in text, as every reader of typed or stored words treats them: a blank is
// a space or a tab, and only A to Z change case (no locale enters, other bytes stay as they are).
#pragma once

#include <string>
#include <string_view>

namespace alpharange {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

// text without the blanks at either end.
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace alpharange
