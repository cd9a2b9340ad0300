// rbs() and fit_rbs(): the backscattering spectrum of a layered sample and its fit to a measured
// one, as alpharange-rbs simulate and fit give them.
#pragma once

#include <pybind11/pybind11.h>

namespace alpharange::python {

void BindRbs(pybind11::module_& m);

}  // namespace alpharange::python
