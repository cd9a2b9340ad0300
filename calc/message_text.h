// Pieces of the library's one-line messages.
#pragma once

#include <string>
#include <string_view>

namespace alpharange::calc {

// text as a message quotes it: at most 40 bytes (cut at a character boundary, "..." added), every
// control character and line end replaced by "?", so the message stays one line.
std::string Quoted(std::string_view text);

// A number as messages show it: "%g", so 0.001, 1000, 2.5e-06.
std::string Shown(double value);

}  // namespace alpharange::calc
