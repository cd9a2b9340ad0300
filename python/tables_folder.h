// Where the module finds the tables the program lists.
#pragma once

#include <string>

namespace alpharange::python {

// Remembers the folder of the installed or built package (alpharange/ itself).
void SetPackageFolder(std::string folder);

// The folder holding qe and qec, by the program's rule at the moment of the call: the working
// directory when it has either folder, else the installed set (<prefix>/share/alpharange/tables
// beside <prefix>/lib/python3.../alpharange), else the set built beside the build tree's
// package (build/<preset>/tables beside build/<preset>/python/alpharange), else ".".
std::string ModuleTablesFolder();

}  // namespace alpharange::python
