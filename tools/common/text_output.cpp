// How alpharange-calc writes numbers and rows.
#include "tools/common/text_output.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "data/text_decoding.h"

namespace alpharange::tools {

std::string Shortest(double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

namespace {

// The code point of the UTF-8 sequence at text[k] (valid UTF-8), and its length.
char32_t CodePointAt(std::string_view text, std::size_t k, std::size_t& length) {
    const auto b = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[i]));
    };
    const char32_t b0 = b(k);
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    if (b0 < 0xE0) {
        length = 2;
        return ((b0 & 0x1F) << 6) | (b(k + 1) & 0x3F);
    }
    if (b0 < 0xF0) {
        length = 3;
        return ((b0 & 0x0F) << 12) | ((b(k + 1) & 0x3F) << 6) | (b(k + 2) & 0x3F);
    }
    length = 4;
    return ((b0 & 0x07) << 18) | ((b(k + 1) & 0x3F) << 12) | ((b(k + 2) & 0x3F) << 6) |
           (b(k + 3) & 0x3F);
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string JsonString(std::string_view text) {
    const std::string valid = DecodeText(text);
    std::string out = "\"";
    for (std::size_t k = 0; k < valid.size();) {
        std::size_t n = 1;
        const char32_t c = CodePointAt(valid, k, n);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (IsControl(c)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out.append(valid, k, n);
        }
        k += n;
    }
    return out + "\"";
}

std::string JsonNumber(double v) { return Shortest(v); }

std::string TerminalText(std::string_view text) {
    const std::string valid = DecodeText(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t k = 0; k < valid.size();) {
        std::size_t n = 1;
        const char32_t c = CodePointAt(valid, k, n);
        if (IsControl(c)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, c < 0x80 ? "\\x%02X" : "\\u%04X",
                          static_cast<unsigned>(c));
            out += escape;
        } else {
            out.append(valid, k, n);
        }
        k += n;
    }
    return out;
}

std::size_t TerminalWidth(std::string_view text) {
    std::size_t n = 0;
    for (const unsigned char c : TerminalText(text)) n += (c & 0xC0) != 0x80;
    return n;
}

namespace {

// The byte offsets at which each character of valid UTF-8 text begins, and its end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < text.size(); ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) starts.push_back(k);
    starts.push_back(text.size());
    return starts;
}

constexpr const char* kEllipsis = "\u2026";

}  // namespace

std::string TerminalShortened(std::string_view text, std::size_t width) {
    const std::string shown = TerminalText(text);
    const std::vector<std::size_t> starts = CharacterStarts(shown);
    const std::size_t chars = starts.size() - 1;
    if (chars <= width) return shown;
    if (width == 0) return "";
    return shown.substr(0, starts[width - 1]) + kEllipsis;
}

std::string TerminalShortenedFront(std::string_view text, std::size_t width) {
    const std::string shown = TerminalText(text);
    const std::vector<std::size_t> starts = CharacterStarts(shown);
    const std::size_t chars = starts.size() - 1;
    if (chars <= width) return shown;
    if (width == 0) return "";
    return kEllipsis + shown.substr(starts[chars - (width - 1)]);
}

std::string TerminalColumn(std::string_view text, std::size_t width) {
    const std::string shown = TerminalShortened(text, width);
    const std::size_t chars = CharacterStarts(shown).size() - 1;
    return shown + std::string(width > chars ? width - chars : 0, ' ');
}

std::string WrappedText(std::string_view text, std::size_t width) {
    std::string out, line;
    std::size_t lineChars = 0;
    const auto flush = [&] {
        out += line;
        out += '\n';
        line.clear();
        lineChars = 0;
    };
    std::size_t k = 0;
    while (k < text.size()) {
        if (text[k] == '\n') {
            flush();
            ++k;
            continue;
        }
        if (text[k] == ' ') {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const std::string_view word = text.substr(k, end - k);
        std::size_t wordChars = 0;
        for (const unsigned char c : word) wordChars += (c & 0xC0) != 0x80;
        if (lineChars > 0 && lineChars + 1 + wordChars > width) flush();
        if (lineChars > 0) {
            line += ' ';
            ++lineChars;
        }
        line += word;
        lineChars += wordChars;
        k = end;
    }
    if (lineChars > 0 || out.empty()) flush();
    return out;
}

std::string NotFinite(double v, std::string_view what, std::string_view where) {
    if (std::isfinite(v)) return "";
    return std::string(where) + ", " + std::string(what) + " is not a finite number (" +
           (std::isnan(v) ? "nan"
            : v > 0       ? "inf"
                          : "-inf") +
           "): the table's values are too extreme for it";
}

Output::Output() { buffer_.reserve(1 << 16); }

Output::~Output() { Flush(); }

void Output::Write(std::string_view text) {
    // A large block (a batch of rows) goes out as it is, not copied into the buffer first.
    if (text.size() >= (1 << 16)) {
        if (!buffer_.empty()) Flush();
        if (!failed_ && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
            failed_ = true;
        return;
    }
    buffer_.append(text);
    if (buffer_.size() >= (1 << 16)) Flush();
}

bool Output::Flush() {
    if (!buffer_.empty() && !failed_) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size())
            failed_ = true;
    }
    buffer_.clear();
    if (!failed_ && std::fflush(stdout) != 0) failed_ = true;
    return !failed_;
}

}  // namespace alpharange::tools
