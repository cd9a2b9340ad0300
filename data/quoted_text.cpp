#include "data/quoted_text.h"

#include "data/text_decoding.h"

namespace alpharange {

std::string QuotedText(std::string_view text, std::size_t limit) {
    // Valid UTF-8 first, so that a stray byte (a Latin-1 file name) is shown, not passed on.
    const std::string valid = DecodeText(text);
    std::string_view shown = valid;
    bool cut = false;
    if (shown.size() > limit) {
        std::size_t n = limit;
        while (n > 0 && (static_cast<unsigned char>(shown[n]) & 0xC0) == 0x80) --n;
        shown = shown.substr(0, n);
        cut = true;
    }
    std::string out;
    out.reserve(shown.size() + 3);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const auto b = static_cast<unsigned char>(shown[k]);
        const bool c1 = b == 0xC2 && k + 1 < shown.size() &&
                        static_cast<unsigned char>(shown[k + 1]) <= 0x9F;  // U+0080 to U+009F
        if (b < 0x20 || b == 0x7F || c1) {
            out += '?';
            k += c1;
        } else {
            out += shown[k];
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace alpharange
