// One loop that times ColumnsAt, built into the WebAssembly module and into a native program, so
// that both are measured the same way in the same run.
#pragma once

#include "calc/table.h"

namespace alpharange::web {

// Nanoseconds per ColumnsAt over count energies spread evenly in log over the table, the best
// of five passes.
double ColumnsAtNanoseconds(const calc::Table& table, int count);

}  // namespace alpharange::web
