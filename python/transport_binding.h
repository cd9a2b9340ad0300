// The module's transport Monte Carlo: transport() and merge_transport().
#pragma once

#include <pybind11/pybind11.h>

namespace alpharange::python {

void BindTransport(pybind11::module_& m);

}  // namespace alpharange::python
