// Typed text to number.
#include "data/number_format.h"
#include "data/scan_decimal.h"

namespace alpharange {

double ParseNumber(std::string_view text) {
    constexpr DecimalOptions typed{.dExponent = true, .dropBlanks = true};
    const Decimal d = ScanDecimal(text, typed);
    if (d.length == 0) return 0;
    // Too large reads as infinity, too small as zero; the lookup refuses both.
    double value = 0;
    DecimalToDouble(d, text, typed, value);
    return value;
}

}  // namespace alpharange
