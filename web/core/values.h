// The plain values the page's calls answer with: a refusal is {error: "<the library's one-line
// message>"} in the page's words, a missing number null, a list of numbers an array.
#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "web/core/session.h"

namespace alpharange::web {

inline emscripten::val Failure(const std::string& message) {
    emscripten::val v = emscripten::val::object();
    v.set("error", InPageWords(message));
    return v;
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
