// The plain values the page's calls answer with, and the names it gives kinds of quantity: a
// refusal is {error: "<the library's one-line message>"} in the page's words, a missing number
// null, a list of numbers an array.
#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/units.h"
#include "web/core/session.h"

namespace alpharange::web {

inline emscripten::val Failure(const std::string& message) {
    emscripten::val v = emscripten::val::object();
    v.set("error", InPageWords(message));
    return v;
}

// The kind of quantity the page names "energy", "thickness" or "stopping".
inline calc::QuantityKind KindNamed(const std::string& kind) {
    return kind == "energy"      ? calc::QuantityKind::Energy
           : kind == "thickness" ? calc::QuantityKind::Thickness
                                 : calc::QuantityKind::StoppingPower;
}

// The string field key of a plain object from the page; "" when it is not a string.
inline std::string StringField(const emscripten::val& object, const char* key) {
    const emscripten::val x = object[key];
    return x.isString() ? x.as<std::string>() : std::string();
}

inline emscripten::val Number(std::optional<double> v) {
    return v ? emscripten::val(*v) : emscripten::val::null();
}

inline emscripten::val Array(const std::vector<double>& a) {
    emscripten::val out = emscripten::val::array();
    for (const double x : a) out.call<void>("push", x);
    return out;
}

}  // namespace alpharange::web
