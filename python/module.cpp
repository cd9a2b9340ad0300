// The extension module alpharange._alpharange; the package alpharange re-exports it.
#include <pybind11/pybind11.h>

#include "python/calc_binding.h"
#include "python/make_table_binding.h"
#include "python/result_types.h"
#include "python/table_binding.h"
#include "python/tables_folder.h"

PYBIND11_MODULE(_alpharange, m) {
    m.doc() = "Helium-ion stopping powers and ranges: the tables and the calculations.";
    alpharange::python::BindResultTypes(m);
    alpharange::python::BindTable(m);
    alpharange::python::BindCalculations(m);
    alpharange::python::BindTablesFolder(m);
    alpharange::python::BindMakeTable(m);
}
