// Generated C++ source written in the project's format, so that a regenerated file differs from
// the committed one only where its numbers do.
#pragma once

#include <string>

namespace alpharange::tools {

// Writes text to path formatted by clang-format (found on PATH) with the style file at style.
// The text is formatted in a new folder beside path first and replaces path only once
// formatted, through WriteFileAtomically, so a failure leaves path as it was. Gives the message
// on failure, else "".
std::string WriteFormattedSource(const std::string& path, const std::string& text,
                                 const std::string& style);

}  // namespace alpharange::tools
