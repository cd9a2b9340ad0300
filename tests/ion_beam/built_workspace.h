// A workspace over the tables the build computes (ALPHARANGE_BUILT_TABLES_DIR of the test), as
// a front end would hold one: samples are made over it by name.
#pragma once

#include <utility>

#include "calc/table_catalogue.h"
#include "calc/workspace.h"

namespace alpharange::ion_beam::testing {

inline calc::Workspace BuiltTables() {
    calc::TableCatalogue catalogue;
    catalogue.tables = calc::ListTables(ALPHARANGE_BUILT_TABLES_DIR);
    return calc::Workspace(std::move(catalogue));
}

}  // namespace alpharange::ion_beam::testing
