// The Python classes of the module's records (named tuples made in alpharange/__init__.py), and
// the numpy record type of the columns.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace alpharange::python {

struct ResultTypes {
    pybind11::object columns;      // Columns(energy, electronic, ..., detour)
    pybind11::object layerResult;  // LayerResult(layer, material, ...)
    pybind11::object material;     // Material(material, file, kind, density, source)
    pybind11::dtype columnsDtype;  // the fields of Columns, float64 each
};

// Set once at import; kept for the life of the process.
ResultTypes& Types();

void BindResultTypes(pybind11::module_& m);

}  // namespace alpharange::python
