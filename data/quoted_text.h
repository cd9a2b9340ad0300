// What a user typed, or a file holds, as a one-line message quotes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace alpharange {

// At most limit bytes (cut at a character boundary, "..." added), every control character (C0,
// DEL and C1, line ends among them) replaced by "?" and every byte outside a valid UTF-8 sequence
// read as a Latin-1 character, so that the message stays one short line of valid UTF-8 that
// sends nothing to a terminal, whatever the text holds. Every echo of what a user typed or a file
// holds goes through it.
std::string QuotedText(std::string_view text, std::size_t limit = 40);

}  // namespace alpharange
