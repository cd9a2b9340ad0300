// A measured spectrum as a file holds it: one count a line, or a channel and its count (separated
// by blanks or a comma), lines beginning with "#" and blank lines left out.
#pragma once

#include <string_view>
#include <vector>

#include "calc/result.h"

namespace alpharange::ion_beam {

// The counts of text, channel 0 first. Two columns give the channels 0, 1, 2, ... in order.
// Refuses, naming the line ("line 7: ..."): a word that is not a number, a count that is not a
// whole number of at least 0 (CountsRule), a channel out of order, a line of another number of
// columns than the first, more than 1048576 channels, no counts at all.
calc::Result<std::vector<double>> ParseCounts(std::string_view text);

}  // namespace alpharange::ion_beam
