// ParseNumber on arbitrary text: never NaN, never a fault, and always the value that the
// rules written out plainly give; the scanner's short path reads it as its general path does.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/number_format.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace alpharange;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double got = ParseNumber(text);
    if (std::isnan(got)) fuzz::Fail("ParseNumber gave NaN");
    const double expected = fuzz::ParseByTheRule(text);
    if (std::memcmp(&got, &expected, sizeof got) != 0) {
        fuzz::Fail("ParseNumber(\"" + std::string(text.substr(0, 200)) +
                   "\") = " + std::to_string(got) + ", the rules give " + std::to_string(expected));
    }
    fuzz::CheckShortScanAgainstGeneral(text);
    return 0;
}
