// The parts of alpharange-calc --help that list units, made at run time from the unit registry
// and wrapped to the help's 80 columns, so that the help names exactly the units the command
// takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace alpharange::tools {

// text as lines of at most width columns (characters, not bytes), broken at blanks; the first
// line goes on from column first, the others begin with indent blanks. A "\x01" is a blank no
// line breaks at (inside "MeV cm2/g"); it is written as a blank.
std::string Wrapped(std::string_view text, std::size_t width, std::size_t indent,
                    std::size_t first = 0);

// The paragraph on units: every unit of every kind, the spellings taken, and where a length
// finds its density.
std::string UnitsHelp();

// The lines of the options --unit-energy, --unit-length and --unit-stopping, each with its
// kind's units.
std::string UnitOptionsHelp();

}  // namespace alpharange::tools
