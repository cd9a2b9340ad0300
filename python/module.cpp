// The extension module alpharange._alpharange; the package alpharange re-exports it.
#include <pybind11/pybind11.h>

#include <exception>

#include "python/calc_binding.h"
#include "python/make_table_binding.h"
#include "python/rbs_binding.h"
#include "python/result_types.h"
#include "python/table_binding.h"
#include "python/tables_folder.h"
#include "python/transport_binding.h"
#include "python/unit_docs.h"

PYBIND11_MODULE(_alpharange, m) {
    m.doc() = "Helium-ion stopping powers and ranges: the tables and the calculations.";
    m.attr("__version__") = ALPHARANGE_MODULE_VERSION;
    // The package's docstring ends with this paragraph: the units, from the unit registry.
    m.attr("_units_doc") = alpharange::python::UnitsDoc();
    // An argument pybind11 cannot convert is the caller's type error, whatever function it
    // reached: never the RuntimeError pybind11 raises by default.
    pybind11::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const pybind11::cast_error& e) {
            PyErr_SetString(PyExc_TypeError, e.what());
        }
    });
    alpharange::python::BindResultTypes(m);
    alpharange::python::BindTable(m);
    alpharange::python::BindCalculations(m);
    alpharange::python::BindTablesFolder(m);
    alpharange::python::BindMakeTable(m);
    alpharange::python::BindTransport(m);
    alpharange::python::BindRbs(m);
}
