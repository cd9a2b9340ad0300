// A field of a CSV file, as every CSV the program writes quotes it.
#pragma once

#include <string>
#include <string_view>

namespace alpharange {

// text as it is, or in double quotes (quotes doubled) when it holds a comma, a quote or a line
// end; bytes that are not valid UTF-8 are read as Latin-1 characters (data/text_decoding.h).
std::string CsvField(std::string_view text);

}  // namespace alpharange
