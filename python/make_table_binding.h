// alpharange.make_table: the table of a material a user describes, as alpharange-tables writes it.
#pragma once

#include <pybind11/pybind11.h>

namespace alpharange::python {

void BindMakeTable(pybind11::module_& m);

}  // namespace alpharange::python
