// Decoding of table-file text into UTF-8 strings.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace alpharange {

// bytes read as UTF-8, every byte that is not part of a valid UTF-8 sequence read as a
// Latin-1 character instead, so no byte is lost and the result is always valid UTF-8.
// At most maxChars characters are kept.
std::string DecodeText(std::string_view bytes,
                       std::size_t maxChars = std::numeric_limits<std::size_t>::max());

// The same, written over out (whose storage is reused).
void DecodeTextInto(std::string_view bytes, std::size_t maxChars, std::string& out);

}  // namespace alpharange
