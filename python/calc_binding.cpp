#include "python/calc_binding.h"

#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/layer_list.h"
#include "calc/layer_tables.h"
#include "calc/quantity.h"
#include "calc/stack_evaluation.h"
#include "calc/table.h"
#include "calc/table_finder.h"
#include "python/arguments.h"
#include "python/errors.h"
#include "python/file_names.h"
#include "python/result_types.h"
#include "python/table_object.h"
#include "python/tables_folder.h"
#include "python/unit_arguments.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

// The table of layer number layer from tables (a material as the command reads it, with
// "@G_CM3" for its density there), refusals named by the layer as the command names them.
std::shared_ptr<TableObject> OpenLayerTable(calc::Workspace& tables, const std::string& material,
                                            std::size_t layer) {
    calc::OpenStep step{};
    const auto table = calc::LayerTable(tables, material, &step);
    if (!table) {
        Raise(step == calc::OpenStep::Read ? Refusal::File : Refusal::Material,
              "layer " + std::to_string(layer) + ": " + table.error());
    }
    return MakeTableObject(*table);
}

py::list Through(py::handle energy, py::iterable layers) {
    const double entry = EnergyArgument(energy, "energy");

    // The layers as the command reads them from its words, so that a thickness without a unit
    // or a malformed one is refused with its message ("layer 2: 12: give a unit, ...").
    std::vector<std::string> words;
    std::vector<std::shared_ptr<TableObject>> given;  // a Table given in place of a name
    for (py::handle item : layers) {
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
        if (!py::isinstance<py::sequence>(item) || py::isinstance<py::str>(item) ||
            pair.size() != 2) {
            throw py::type_error(
                "a layer is a pair (material, thickness), e.g. ('mylar', '12 um')");
        }
        const py::object material = pair[0];
        const py::object thickness = pair[1];
        if (py::isinstance<TableObject>(material)) {
            given.push_back(material.cast<std::shared_ptr<TableObject>>());
            words.push_back(given.back()->table.name());
        } else {
            given.push_back(nullptr);
            words.push_back(FileNameArgument(material, "a layer's material"));
        }
        words.push_back(py::str(thickness));
    }
    std::vector<std::string_view> views(words.begin(), words.end());
    const calc::Result<std::vector<calc::LayerEntry>> asked = calc::ParseLayerList(views);
    if (!asked) Raise(Refusal::Value, asked.error());

    // Each material's table once, however many layers it has (the catalogue as it is now).
    calc::Workspace workspace(ModuleCatalogue());
    std::map<std::string, std::shared_ptr<TableObject>> opened;
    std::vector<std::shared_ptr<TableObject>> tables;
    std::vector<calc::Layer> stack;
    tables.reserve(asked->size());
    stack.reserve(asked->size());
    for (std::size_t k = 0; k < asked->size(); ++k) {
        const calc::LayerEntry& wanted = (*asked)[k];
        std::shared_ptr<TableObject> table = given[k];
        if (!table) {
            std::shared_ptr<TableObject>& known = opened[wanted.material];
            if (!known) known = OpenLayerTable(workspace, wanted.material, k + 1);
            table = known;
        }
        const calc::Result<calc::Layer> layer = calc::MakeLayer(table->table, wanted.thickness);
        if (!layer) Raise(Refusal::Value, "layer " + std::to_string(k + 1) + ": " + layer.error());
        tables.push_back(std::move(table));
        stack.push_back(*layer);
    }

    // The spread over each table's own cache, so that it is integrated once per table.
    std::vector<const calc::StragglingCache*> straggling;
    straggling.reserve(tables.size());
    for (const auto& t : tables) straggling.push_back(&t->held->straggling);
    std::optional<calc::Result<calc::EvaluatedStack>> evaluated;
    {
        std::optional<py::gil_scoped_release> unlocked;
        if (stack.size() >= 1000) unlocked.emplace();
        evaluated.emplace(calc::EvaluateStack(entry, stack, straggling));
    }
    if (!*evaluated) Raise(Refusal::Value, evaluated->error());

    const auto number = [](const std::optional<double>& v) -> py::object {
        return v ? py::object(py::float_(*v)) : py::object(py::none());
    };
    py::list out;
    const py::object& record = Types().layerResult;
    for (const calc::LayerOutcome& o : (*evaluated)->layers) {
        const calc::LayerResult& r = o.pass;
        const TableObject& object = *tables[o.number - 1];
        const calc::Table& table = object.table;
        const py::object file =
            object.inMemory ? py::object(py::none()) : py::object(FileNameText(table.name()));
        const py::object regime =
            o.regime ? py::object(py::str(std::string(calc::RegimeName(o.regime->regime))))
                     : py::object(py::none());
        out.append(record(o.number, table.title(), file, o.layer.massThickness, r.energyIn,
                          r.energyOut, r.deposited, r.stopped, number(o.stopDepthUm), r.reached,
                          r.stopped ? number(r.stopDepth) : py::object(py::none()),
                          number(o.energyOutSigma), number(o.stopDepthSigma),
                          number(o.stopDepthSigmaUm), regime));
    }
    return out;
}

}  // namespace

void BindCalculations(py::module_& m) {
    m.def("through", &Through, py::arg("energy"), py::arg("layers"), R"doc(
An ion entering a stack of layers with energy (a number in MeV or a string with its unit), by
the residual range method with CSDA ranges: E_out = R^-1(R(E_in) - rho t), with the spread of
energy-loss straggling (Bohr's variance with the Lindhard-Scharff correction, carried through
each layer with the ratio of stopping powers at exit and entry) where the tables state their
composition. The difference between path length and depth is not included.

layers: pairs (material, thickness), material a name or path as for Table() (with "@G_CM3" for
the density it has there, "air@0.0024") or a Table, the thickness a string with its unit
("12 um", "1.2 mg/cm2"); a number without a unit is refused.
Gives a list of LayerResult, one a layer: layer (from 1), material (title), file (the table's
path; None for a table make_table() did not write), thickness_g_cm2,
energy_in_MeV, energy_out_MeV, energy_deposited_MeV, stopped, stop_depth_um (from the layer's
front; None unless stopped, and None for a table without density), reached (False once the ion
stopped in an earlier layer), stop_depth_g_cm2, energy_out_sigma_MeV (one standard deviation;
FWHM = 2.355 sigma), stop_depth_sigma_g_cm2 and stop_depth_sigma_um (None where not known: the
ion stopped, or a table up to that layer states no composition), and straggling_regime:
"gaussian", or where the Gaussian spread does not hold "thin_layer" (Vavilov's kappa below 10:
a skewed loss with a narrower peak) or "wide_spread" (sigma above a tenth of the exit energy);
None where the spread is not known. Raises ValueError when the energy is outside the first layer's table or a
layer's table lacks the density its length needs, LookupError for an unknown material.)doc");
}

}  // namespace alpharange::python
