// Where the module finds its tables: the catalogue (calc/table_catalogue.h) seen from the package,
// and the functions that list it.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "calc/table_catalogue.h"

namespace alpharange::python {

// Remembers the folder of the installed or built package (alpharange/ itself).
void SetPackageFolder(std::string folder);

// The catalogue at the moment of the call: ALPHARANGE_TABLES, the working directory, the user's
// table folder with the bundled set, the installed set being <prefix>/share/alpharange/tables
// beside <prefix>/lib/python3.../alpharange, the built one build/<preset>/tables beside
// build/<preset>/python/alpharange.
calc::TableCatalogue ModuleCatalogue();

// Registers materials() and tables_folder().
void BindTablesFolder(pybind11::module_& m);

}  // namespace alpharange::python
