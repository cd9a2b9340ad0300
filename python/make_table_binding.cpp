#include "python/make_table_binding.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "calc/table.h"
#include "physics/material_description.h"
#include "physics/user_table.h"
#include "python/arguments.h"
#include "python/errors.h"
#include "python/file_names.h"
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
        const double w = NumberArgument(weight, "a weight fraction", "");
        text +=
            py::str(symbol).cast<std::string>() + ":" + py::repr(py::float_(w)).cast<std::string>();
    }
    return text;
}

std::shared_ptr<TableObject> MakeTable(const py::object& formula, const py::object& fractions,
                                       const py::object& density, const py::object& ivalue,
                                       const py::object& gasArgument, const py::object& title,
                                       const py::object& output, const py::object& saveArgument,
                                       const py::object& forceArgument) {
    const bool gas = FlagArgument(gasArgument, "gas"), save = FlagArgument(saveArgument, "save"),
               force = FlagArgument(forceArgument, "force");
    physics::UserTableRequest request;
    physics::MaterialDescription& d = request.description;
    if (!formula.is_none()) d.formula = TextArgument(formula, "formula", "'H2O'");
    if (!fractions.is_none()) d.fractions = FractionsText(fractions);
    if (!density.is_none()) d.density = NumberArgument(density, "density", "g/cm3");
    // Without one, the mean excitation energy follows the rule for compounds, as the command's.
    if (!ivalue.is_none()) d.meanExcitationEnergy = NumberArgument(ivalue, "ivalue", "eV");
    if (!title.is_none()) d.title = TextArgument(title, "title", "'Water ice'");
    d.gas = gas;

    // Where to write, as alpharange-tables chooses: output, else with save the user's table
    // folder (named after the title); an existing file only with force.
    if (!output.is_none()) {
        request.destination = physics::TableDestination::File;
        request.file = FileNameArgument(output, "output");
        if (request.file.empty()) Raise(Refusal::Value, "output is an empty path");
    } else if (save) {
        request.destination = physics::TableDestination::UserFolder;
    }
    request.replace = force;
    request.replaceHint = "give force=True";
    request.fileHint = "give output=";

    physics::UserTableOutcome made;
    {
        py::gil_scoped_release unlocked;
        made = physics::MakeUserTable(request);
    }
    if (!made.made) {
        const bool file = made.refusedAt == physics::UserTableStep::Destination ||
                          made.refusedAt == physics::UserTableStep::Write;
        Raise(file ? Refusal::File : Refusal::Value, made.made.error());
    }
    if (!made.made->path.empty()) {
        calc::Result<calc::Table> table = calc::LoadTable(made.made->path);
        if (!table) Raise(Refusal::File, table.error());
        return MakeTableObject(std::move(table.value()));
    }
    calc::Result<calc::Table> table = calc::Table::FromValue(
        std::move(made.made->table),
        d.formula.empty() ? "fractions " + d.fractions : "formula " + d.formula);
    if (!table) Raise(Refusal::Value, table.error());
    std::shared_ptr<TableObject> object = MakeTableObject(std::move(table.value()));
    object->inMemory = true;
    return object;
}

}  // namespace

void BindMakeTable(py::module_& m) {
    m.def("make_table", &MakeTable, py::kw_only(), py::arg("formula") = py::none(),
          py::arg("fractions") = py::none(), py::arg("density") = py::none(),
          py::arg("ivalue") = py::none(), py::arg("gas") = false, py::arg("title") = py::none(),
          py::arg("output") = py::none(), py::arg("save") = false, py::arg("force") = false,
          R"doc(
The table of a material you describe, computed by the program's model from its
elements' curves and a binding and phase correction, exactly as alpharange-tables
writes it.

formula: a chemical formula, "H2O", "Ca(OH)2"; or fractions: weights by element,
"H:0.111894,O:0.888106" or {"H": 0.111894, "O": 0.888106} (give one of the two).
density: g/cm3. ivalue: the mean excitation energy in eV (10 to 2000); without it,
Bragg's rule on ln I with bound-atom values, as the table's header then says. gas: the
material is a gas (its binding and phase correction). title: line 2 of the file
(upper-cased).

Where it goes, as with alpharange-tables: output, a path, writes the file there;
save=True without output writes it into the user's table folder, named after the title
("Water ice.qec" in $XDG_DATA_HOME/alpharange/tables/qec, by default
~/.local/share/alpharange/tables), where the program and Table() find it; neither
writes nothing (the table's path is then None). A file is written whole through a
temporary file, and an existing one is replaced only with force=True, as the command's
--force; only a regular file is replaced (a link, a device or a FIFO at the path is
refused, also with force=True).

Gives the Table (as the written file reads back: four significant figures). Raises
ValueError for a bad description, TypeError for an argument of the wrong type, OSError
when the file exists or cannot be written.)doc");
}

}  // namespace alpharange::python
