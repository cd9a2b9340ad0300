// The C++ side of alpharange.Table: a calculation table found by name or path.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "calc/straggling.h"
#include "calc/table.h"

namespace alpharange::python {

// The straggling over a table from its line 3, built on first use (once, whichever thread asks).
struct LazyStraggling {
    std::once_flag once;
    std::optional<calc::Straggling> straggling;
    std::string why;  // when there is none
};

// Immutable once made, so that calculations may run on it without the interpreter's lock.
struct TableObject {
    calc::Table table;
    std::string label;                       // "WATER, LIQUID (qec/Water, liquid.qec)"
    std::array<double, TableRows> detour{};  // projected / CSDA range, row by row
    std::shared_ptr<LazyStraggling> lazyStraggling = std::make_shared<LazyStraggling>();
    bool inMemory = false;  // made by make_table() and written nowhere: it has no path
};

// The straggling over t from its line 3, or nullptr and why.
const calc::Straggling* StragglingOf(const TableObject& t, std::string& why);

std::shared_ptr<TableObject> MakeTableObject(calc::Table table);

// The table that nameOrPath means among the tables the program lists (or the file at that
// path), with density (g/cm3) in place of the file's when given. Raises LookupError for a name
// that matches no table or several, OSError for a file that cannot be read as a table,
// ValueError for a bad density.
std::shared_ptr<TableObject> OpenTable(const std::string& nameOrPath,
                                       std::optional<double> density);

// The same table with another density.
std::shared_ptr<TableObject> WithDensity(const TableObject& table, double density);

}  // namespace alpharange::python
