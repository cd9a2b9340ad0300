// The tables the build computes, which the calculation tests run on.
#pragma once

#include <string>

#include "calc/table.h"

namespace alpharange::calc::testing {

// ALPHARANGE_BUILT_TABLES_DIR + "/" + relative, e.g. "qec/Water, liquid.qec".
std::string BuiltTable(const std::string& relative);

// The built table at relative, loaded; fails the test (and gives an empty optional) when it
// does not load.
const Table& Built(const std::string& relative);

// Water, gold, air, hydrogen and polyethylene: a liquid, a heavy element, two gases, a plastic.
inline const char* const SampleTables[] = {"qec/Water, liquid.qec", "qe/79-Au.qe",
                                           "qec/Air, dry.qec", "qe/01-H.qe",
                                           "qec/Polyethylene.qec"};

}  // namespace alpharange::calc::testing
