// The subcommands of alpharange-calc. Each takes the words after its name and gives the
// exit code; what it writes goes to standard output, what is wrong to standard error.
#pragma once

#include <string>
#include <vector>

#include "tools/calc_context.h"

namespace alpharange::tools {

// at MATERIAL ENERGY... | at MATERIAL --energies FILE: every column at each energy.
int RunAt(CalcContext& context, const std::vector<std::string>& words);

// range-to-energy MATERIAL RANGE...: the energy whose CSDA (or projected) range is each range.
int RunRangeToEnergy(CalcContext& context, const std::vector<std::string>& words);

// through ENERGY MATERIAL THICKNESS [MATERIAL THICKNESS ...]: the ion through the stack.
int RunThrough(CalcContext& context, const std::vector<std::string>& words);

// materials: every table the catalogue finds (calc/table_catalogue.h), with its title, file,
// kind, density and where it comes from.
int RunMaterials(CalcContext& context, const std::vector<std::string>& words);

}  // namespace alpharange::tools
