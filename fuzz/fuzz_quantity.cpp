// ParseQuantity on arbitrary text, as each kind of quantity: never a fault; a refusal is one line
// of bounded length; an accepted quantity is finite, of its kind, and reads back from its value and
// unit symbol to the same quantity.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/quantity.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace alpharange::calc;
    using alpharange::fuzz::Fail;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (QuantityKind kind :
         {QuantityKind::Energy, QuantityKind::Thickness, QuantityKind::StoppingPower}) {
        const Result<Quantity> q = ParseQuantity(text, kind);
        if (!q) {
            if (q.error().empty() || q.error().find_first_of("\r\n") != std::string::npos ||
                q.error().size() > 400)
                Fail("a refusal that is not one short line: " + q.error());
            continue;
        }
        const double base = InBase(*q);
        if (!std::isfinite(base) || !(q->value >= 0) ||
            (kind == QuantityKind::Energy && !(q->value > 0)))
            Fail("an accepted quantity out of its domain");
        bool ofKind = false;
        for (const Unit& u : UnitsOf(kind)) ofKind = ofKind || u == q->unit;
        if (!ofKind) Fail("a unit of another kind");
        char buffer[64];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, q->value);
        const std::string again = std::string(buffer, r.ptr) + " " + std::string(q->unit.symbol);
        const Result<Quantity> back = ParseQuantity(again, kind);
        if (!back || back->value != q->value || !(back->unit == q->unit))
            Fail("'" + again + "' does not read back");
    }
    (void)FindUnit(text, QuantityKind::StoppingPower);
    return 0;
}
