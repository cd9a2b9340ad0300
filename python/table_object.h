// The C++ side of alpharange.Table: a calculation table found by name or path.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "calc/straggling.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/workspace.h"

namespace alpharange::python {

// Immutable once made, so that calculations may run on it without the interpreter's lock. The
// table and its straggling cache (built on first use, once whichever thread asks) are shared with
// the workspace that read it (calc/workspace.h).
struct TableObject {
    std::shared_ptr<const calc::LoadedTable> held;
    const calc::Table& table;                // held->table
    std::string label;                       // "WATER, LIQUID (qec/Water, liquid.qec)"
    std::array<double, TableRows> detour{};  // projected / CSDA range, row by row
    bool inMemory = false;  // made by make_table() and written nowhere: it has no path
};

// The straggling over t from its line 3, or why there is none.
calc::Result<const calc::Straggling*> StragglingOf(const TableObject& t);

// The object over a table a workspace gave.
std::shared_ptr<TableObject> MakeTableObject(std::shared_ptr<const calc::LoadedTable> held);
std::shared_ptr<TableObject> MakeTableObject(calc::Table table);

// The table that nameOrPath means among the tables the program lists at the moment of the call
// (or the file at that path), read by tables (a workspace over ModuleCatalogue()), with density
// (g/cm3) in place of the file's when given. Raises LookupError for a name
// that matches no table or several, OSError for a file that cannot be read as a table,
// ValueError for a bad density.
std::shared_ptr<TableObject> OpenTable(calc::Workspace& tables, const std::string& nameOrPath,
                                       std::optional<double> density);
// The same over a workspace of its own.
std::shared_ptr<TableObject> OpenTable(const std::string& nameOrPath,
                                       std::optional<double> density);

// The same table with another density.
std::shared_ptr<TableObject> WithDensity(const TableObject& table, double density);

}  // namespace alpharange::python
