#include "python/unit_arguments.h"

#include <map>
#include <utility>

#include "python/errors.h"

namespace alpharange::python {

calc::Unit UnitOf(std::string_view text, calc::QuantityKind kind) {
    // The units a session names are few; each is looked up once (under the interpreter's lock,
    // so the cache needs no lock of its own).
    static std::map<std::pair<calc::QuantityKind, std::string>, calc::Unit, std::less<>> known;
    const auto key = std::make_pair(kind, std::string(text));
    if (const auto found = known.find(key); found != known.end()) return found->second;
    const calc::Result<calc::Unit> unit = calc::FindUnit(text, kind);
    if (!unit) Raise(Refusal::Value, unit.error());
    if (known.size() >= 256) known.clear();
    known.emplace(key, *unit);
    return *unit;
}

calc::Quantity QuantityOf(std::string_view text, calc::QuantityKind kind) {
    const calc::Result<calc::Quantity> q = calc::ParseQuantity(text, kind);
    if (!q) Raise(Refusal::Value, q.error());
    return *q;
}

}  // namespace alpharange::python
