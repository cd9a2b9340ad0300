// UTF-8 with a Latin-1 fallback for stray bytes.
#include "data/text_decoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace alpharange {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte there does not start one.
std::size_t ValidSequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t n;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;  // no overlong forms
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return n;
}

}  // namespace

std::string DecodeText(std::string_view bytes, std::size_t maxChars) {
    std::string out;
    DecodeTextInto(bytes, maxChars, out);
    return out;
}

void DecodeTextInto(std::string_view bytes, std::size_t maxChars, std::string& out) {
    // Plain ASCII, the usual case, is copied as it is; it is found eight bytes at a time.
    const std::size_t limit = std::min(bytes.size(), maxChars);
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= limit; i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080u) break;
    }
    while (i < limit && static_cast<std::uint8_t>(bytes[i]) < 0x80) ++i;
    out.assign(bytes.data(), i);
    std::size_t chars = i;
    while (i < bytes.size() && chars < maxChars) {
        const std::size_t n = ValidSequenceLength(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            const auto b = static_cast<std::uint8_t>(bytes[i]);
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
            ++i;
        }
        ++chars;
    }
}

}  // namespace alpharange
