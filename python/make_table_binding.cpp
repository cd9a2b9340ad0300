#include "python/make_table_binding.h"

#include <pybind11/stl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/table.h"
#include "data/table_reader.h"
#include "data/table_writer.h"
#include "physics/material_description.h"
#include "physics/table_header.h"
#include "physics/table_model.h"
#include "python/errors.h"
#include "python/table_object.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

// Weight fractions given as a mapping {"H": 0.111894, ...}, written as the command reads them,
// each number in the shortest form that reads back as the same double.
std::string FractionsText(const py::handle& fractions) {
    if (py::isinstance<py::str>(fractions)) return fractions.cast<std::string>();
    if (!py::isinstance<py::dict>(fractions)) {
        throw py::type_error(
            "fractions is a string 'H:0.111894,O:0.888106' or a dict {'H': 0.111894, ...}");
    }
    std::string text;
    for (auto [symbol, weight] : fractions.cast<py::dict>()) {
        if (!text.empty()) text += ",";
        text += py::str(symbol).cast<std::string>() + ":" +
                py::repr(py::float_(weight.cast<double>())).cast<std::string>();
    }
    return text;
}

// The text read back through the tables' own reader, from a temporary file, so that the table
// is exactly what a written file gives.
TableValue ReadBack(const std::string& text) {
    std::string path = (std::filesystem::temp_directory_path() / "alpharange-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0) Raise(Refusal::File, path + ": cannot create: " + std::strerror(errno));
    close(fd);
    const std::string written = WriteFileAtomically(path, text);
    TableReadResult read;
    if (written.empty()) read = ReadTableFile(path);
    std::remove(path.c_str());
    if (!written.empty()) Raise(Refusal::File, written);
    if (!read.status.ok) Raise(Refusal::File, read.status.message);
    return std::move(read.table);
}

std::shared_ptr<TableObject> MakeTable(const py::object& formula, const py::object& fractions,
                                       const py::object& density, const py::object& ivalue,
                                       bool gas, const py::object& title,
                                       const py::object& output) {
    physics::MaterialDescription d;
    if (!formula.is_none()) d.formula = formula.cast<std::string>();
    if (!fractions.is_none()) d.fractions = FractionsText(fractions);
    if (d.formula.empty() == d.fractions.empty()) {
        Raise(Refusal::Value, "give either a formula or weight fractions");
    }
    if (density.is_none()) Raise(Refusal::Value, "the density is missing (g/cm3)");
    d.density = density.cast<double>();
    if (ivalue.is_none()) {
        Raise(Refusal::Value, "the mean excitation energy is missing: ivalue, in eV (10 to 2000)");
    }
    d.meanExcitationEnergy = ivalue.cast<double>();
    if (title.is_none()) Raise(Refusal::Value, "the title is missing");
    d.title = title.cast<std::string>();
    d.gas = gas;
    const physics::MaterialResult m = physics::MaterialFromDescription(d);
    if (!m.error.empty()) Raise(Refusal::Value, m.error);
    const std::string path = output.is_none() ? "" : py::str(output).cast<std::string>();

    // As alpharange-tables writes a user's material: parameters from its elements.
    std::string problem;
    std::string text;
    {
        py::gil_scoped_release unlocked;
        const MaterialTableData rows =
            physics::ComputeTable(m.material, physics::ParameterSource::ElementsOnly);
        problem = CheckRows(rows);
        if (problem.empty()) {
            text = FormatTable(physics::HeaderFor(m.material, physics::MethodNote(false)), rows);
        }
    }
    if (!problem.empty()) {
        Raise(Refusal::Value, (path.empty() ? "" : path + ": not written, ") +
                                  "the model gives no usable table for " + m.material.title + ": " +
                                  problem);
    }
    if (!path.empty()) {
        if (std::string error = WriteFileAtomically(path, text); !error.empty()) {
            Raise(Refusal::File, error);
        }
        calc::Result<calc::Table> table = calc::LoadTable(path);
        if (!table) Raise(Refusal::File, table.error());
        return MakeTableObject(std::move(table.value()));
    }
    calc::Result<calc::Table> table = calc::Table::FromValue(
        ReadBack(text), d.formula.empty() ? "fractions " + d.fractions : "formula " + d.formula);
    if (!table) Raise(Refusal::Value, table.error());
    return MakeTableObject(std::move(table.value()));
}

}  // namespace

void BindMakeTable(py::module_& m) {
    m.def("make_table", &MakeTable, py::kw_only(), py::arg("formula") = py::none(),
          py::arg("fractions") = py::none(), py::arg("density") = py::none(),
          py::arg("ivalue") = py::none(), py::arg("gas") = false, py::arg("title") = py::none(),
          py::arg("output") = py::none(), R"doc(
The table of a material you describe, computed by the program's model from its elements'
parameters, exactly as alpharange-tables writes it.

formula: a chemical formula, "H2O", "Ca(OH)2"; or fractions: weights by element,
"H:0.111894,O:0.888106" or {"H": 0.111894, "O": 0.888106} (give one of the two).
density: g/cm3. ivalue: the mean excitation energy in eV (10 to 2000), required. gas: the
material is a gas (its density effect and low-energy form). title: line 2 of the file
(upper-cased). output: a path to write the table file to (through a temporary file, so a file
is whole or untouched); without it nothing is written.

Gives the Table (as the written file reads back: four significant figures). Raises ValueError
for a bad description, OSError when the file cannot be written.)doc");
}

}  // namespace alpharange::python
