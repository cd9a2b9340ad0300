// The module's docstrings with their lists of units made from the unit registry, so that help()
// names exactly the units the module takes.
#pragma once

#include <string>
#include <string_view>

namespace alpharange::python {

// doc with each {name} filled in and each paragraph (blank-line separated) wrapped again to 86
// columns: {default stopping} (MeV cm2/g), {energy units} (every energy unit, with its note),
// {stopping units} (but the default MeV cm2/g), {thickness units} (but the default g/cm2),
// {lengths}, {mass thicknesses} (but g/cm2).
std::string WithUnits(std::string_view doc);

// A paragraph that lists every unit by kind, for the package's docstring.
std::string UnitsDoc();

}  // namespace alpharange::python
