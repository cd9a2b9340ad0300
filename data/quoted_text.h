// What a user typed, or a file holds, as a one-line message quotes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace alpharange {

// At most limit bytes (cut at a character boundary, "..." added), every control character and
// line end replaced by "?", so that the message stays one short line whatever the text holds.
std::string QuotedText(std::string_view text, std::size_t limit = 40);

}  // namespace alpharange
