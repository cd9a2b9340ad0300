// The parts of alpharange-calc --help that list units, made at run time from the unit registry
// and wrapped to the help's 80 columns, so that the help names exactly the units the command
// takes.
#pragma once

#include <string>

namespace alpharange::tools {

// The paragraph on units: every unit of every kind, the spellings taken, and where a length
// finds its density.
std::string UnitsHelp();

// The lines of the options --unit-energy, --unit-length and --unit-stopping, each with its
// kind's units.
std::string UnitOptionsHelp();

}  // namespace alpharange::tools
