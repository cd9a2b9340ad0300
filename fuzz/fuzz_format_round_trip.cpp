// FormatScientific on arbitrary doubles: the text always has the display pattern, follows
// the rounding rule, and ParseNumber reads it back to the value it shows, its short path giving
// what the general path gives.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/number_format.h"
#include "fuzz/fuzz_checks.h"

namespace {

void Check(double x) {
    using namespace alpharange;
    const std::string text = FormatScientific(x);
    if (text.empty()) fuzz::Fail("FormatScientific gave no text");
    // The text has the shape the scanner reads on its short path: read as the general path
    // reads it, also where blanks or a digit follow, or it comes lower-case or with a D.
    fuzz::CheckShortScanAgainstGeneral(text);
    fuzz::CheckShortScanAgainstGeneral(" " + text + " 7");
    fuzz::CheckShortScanAgainstGeneral(text + "5");
    std::string other = text;
    for (char& c : other) c = c == 'E' ? (x < 0 ? 'd' : 'e') : c;
    fuzz::CheckShortScanAgainstGeneral(other);
    if (!std::isfinite(x)) return;  // some text, and no fault, is all that is asked
    if (!fuzz::HasDisplayPattern(text)) fuzz::Fail("not the display pattern: " + text);
    const std::string rule = fuzz::FormatByTheRule(x);
    if (text != rule) fuzz::Fail("FormatScientific gave " + text + ", the rule gives " + rule);
    // The value shown, read the ordinary way; above the largest double it is infinity.
    const double shown = std::strtod(text.c_str(), nullptr);
    const double back = ParseNumber(text);
    if (std::memcmp(&shown, &back, sizeof back) != 0 && !(shown == 0 && back == 0)) {
        fuzz::Fail("ParseNumber(" + text + ") is not the value shown");
    }
    if (std::isfinite(shown) && std::fabs(shown) >= DBL_MIN) {
        if (FormatScientific(shown) != text) fuzz::Fail("showing " + text + " again changes it");
        if (std::fabs(shown - x) > 5.0001e-4 * std::fabs(x)) fuzz::Fail(text + " is too far off");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every eight bytes are one double; a shorter tail is padded with zeros.
    for (std::size_t at = 0; at < size || at == 0; at += 8) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data + at, std::min<std::size_t>(8, size - at));
        double x;
        std::memcpy(&x, &bits, sizeof x);
        Check(x);
        if (size == 0) break;
    }
    return 0;
}
