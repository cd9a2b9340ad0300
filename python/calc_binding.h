// The module's functions over the tables: materials() and through().
#pragma once

#include <pybind11/pybind11.h>

namespace alpharange::python {

void BindCalculations(pybind11::module_& m);

}  // namespace alpharange::python
