// alpharange.Table: a table file as a value, its columns as read-only numpy arrays.
#pragma once

#include <pybind11/pybind11.h>

namespace alpharange::python {

void BindTable(pybind11::module_& m);

}  // namespace alpharange::python
