#include "python/transport_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/quantity.h"
#include "python/arguments.h"
#include "python/errors.h"
#include "python/file_names.h"
#include "python/interruptible_run.h"
#include "python/table_object.h"
#include "python/tables_folder.h"
#include "python/unit_arguments.h"
#include "transport/run.h"
#include "transport/run_fields.h"
#include "transport/run_record.h"
#include "transport/run_setup.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

// A material's table, a name read once per call through tables however many layers name it.
std::shared_ptr<TableObject> TableOf(calc::Workspace& tables, py::handle material) {
    if (py::isinstance<TableObject>(material)) return material.cast<std::shared_ptr<TableObject>>();
    return OpenTable(tables, FileNameArgument(material, "a material"), std::nullopt);
}

const transport::ScatteringAngle& Angles() {
    static const transport::ScatteringAngle angles;
    return angles;
}

py::object Optional(const std::optional<double>& v) {
    return v ? py::object(py::float_(*v)) : py::object(py::none());
}

py::array Array(const std::vector<double>& v) { return py::array_t<double>(v.size(), v.data()); }

// The result as a dict: the statistics under the names of alpharange-mc --json, the histograms
// as numpy arrays, and the record that merges.
py::dict ResultOf(const transport::RunRecord& r) {
    const transport::Statistics s = transport::StatisticsOf(r);
    py::dict d;
    d["ions"] = r.tally.ions;
    d["seed"] = r.seed;
    d["geometry"] = r.infinite ? "infinite" : "stack";
    d["partial"] = r.partial;
    d["ion_indices"] = transport::IonIndicesText(r);
    for (const transport::NamedValue& f : transport::ResultFields(r, s))
        d[py::str(f.name)] = Optional(f.value);
    py::dict balance;
    for (const transport::NamedValue& f : transport::BalanceFields(s))
        balance[py::str(f.name)] = Optional(f.value);
    d["energy_balance"] = balance;
    d["ions_per_second"] = s.ionsPerSecond;
    const transport::Tally& t = r.tally;
    py::dict h;
    h["depth_edges_g_cm2"] = Array(transport::DepthEdgesGCm2(r));
    if (const auto um = transport::DepthEdgesUm(r)) h["depth_edges_um"] = Array(*um);
    h["implanted"] = Array(transport::PerIon(t.implanted, t.ions));
    h["electronic_MeV"] = Array(transport::PerIon(t.electronicDepth, t.ions));
    h["nuclear_MeV"] = Array(transport::PerIon(t.nuclearDepth, t.ions));
    h["damage_MeV"] = Array(transport::PerIon(t.damageDepth, t.ions));
    h["vacancies"] = Array(transport::PerIon(t.vacancyDepth, t.ions));
    h["energy_edges_MeV"] = Array(t.backscatteredEnergyBins.bins.Edges());
    h["backscattered_energy"] = Array(transport::PerIon(t.backscatteredEnergyBins, t.ions));
    h["transmitted_energy"] = Array(transport::PerIon(t.transmittedEnergyBins, t.ions));
    h["angle_edges_deg"] = Array(t.backscatteredAngleBins.bins.Edges());
    h["backscattered_angle"] = Array(transport::PerIon(t.backscatteredAngleBins, t.ions));
    h["transmitted_angle"] = Array(transport::PerIon(t.transmittedAngleBins, t.ions));
    if (r.cascadeElements) {
        h["sputtered_energy_edges_MeV"] = Array(t.sputteredEnergyBins.bins.Edges());
        h["sputtered_energy"] = Array(transport::PerIon(t.sputteredEnergyBins, t.ions));
        h["sputtered_angle"] = Array(transport::PerIon(t.sputteredAngleBins, t.ions));
    }
    d["histograms"] = h;
    d["record"] = transport::WriteRecord(r);
    return d;
}

// A dict of element symbols and eV (None: empty), each entry refused as the core refuses it.
transport::ElementEnergies ElementEnergiesArgument(py::handle value, const char* name,
                                                   const char* example,
                                                   const transport::ElementEnergyKind& kind) {
    transport::ElementEnergies energies;
    if (value.is_none()) return energies;
    const std::string shape =
        std::string(name) + " is a dict of element symbols and eV, e.g. " + example;
    if (!py::isinstance<py::dict>(value)) throw py::type_error(shape);
    for (const auto& [symbol, ev] : value.cast<py::dict>()) {
        if (!py::isinstance<py::str>(symbol)) throw py::type_error(shape);
        const double number = NumberArgument(ev, name, "eV");
        if (auto added =
                transport::AddElementEnergy(energies, symbol.cast<std::string>(), number, kind);
            !added)
            Raise(Refusal::Value, std::string(name) + ": " + added.error());
    }
    return energies;
}

py::dict Transport(py::handle materialOrLayers, py::handle energy, std::uint64_t ions,
                   std::uint64_t seed, int threads, const std::string& geometry, double angle,
                   py::handle cutoff, std::uint64_t firstIon, bool straggling, int bins,
                   std::optional<std::string> composition, py::handle transferCut,
                   py::handle depthMax, int angleBins, double angleMax,
                   py::handle displacementEnergy, bool cascades, py::handle surfaceBinding,
                   py::handle bulkBinding) {
    const double e0 = EnergyArgument(energy, "energy");
    if (std::string refusal = transport::BeamEnergyRefusal(e0); !refusal.empty())
        Raise(Refusal::Value, refusal);
    if (std::string refusal = transport::IonsRefusal(ions); !refusal.empty())
        Raise(Refusal::Value, "ions: " + refusal);
    if (std::string refusal = transport::FirstIonRefusal(firstIon, ions); !refusal.empty())
        Raise(Refusal::Value, "first_ion: " + refusal);
    if (std::string refusal = transport::ThreadsRefusal(threads); !refusal.empty())
        Raise(Refusal::Value, "threads: " + refusal);
    if (std::string refusal = transport::AngleRefusal(angle); !refusal.empty())
        Raise(Refusal::Value, "angle: " + refusal);
    if (std::string refusal = transport::BinsRefusal(bins); !refusal.empty())
        Raise(Refusal::Value, "bins: " + refusal);
    if (std::string refusal = transport::BinsRefusal(angleBins); !refusal.empty())
        Raise(Refusal::Value, "angle_bins: " + refusal);
    if (std::string refusal = transport::AngleTopRefusal(angleMax); !refusal.empty())
        Raise(Refusal::Value, "angle_max: " + refusal);
    std::optional<calc::Quantity> depthTop;
    if (const auto text = OptionalTextArgument(depthMax, "depth_max", "'50 um'"))
        depthTop = QuantityOf(*text, calc::QuantityKind::Thickness);
    const double cut = cutoff.is_none() ? 5e-6 : EnergyArgument(cutoff, "cutoff");
    if (std::string refusal = transport::CutoffRefusal(cut, e0); !refusal.empty())
        Raise(Refusal::Value, "cutoff: " + refusal);
    transport::SchemeSettings scheme;
    if (!transferCut.is_none()) {
        const double ev = EnergyArgument(transferCut, "transfer_cut") * 1e6;
        if (std::string refusal = transport::TransferCutRefusal(ev); !refusal.empty())
            Raise(Refusal::Value, "transfer_cut: " + refusal);
        scheme = transport::SchemeWithTransferCut(ev);
    }
    transport::Geometry shape = transport::Geometry::Stack;
    if (geometry == "infinite") {
        shape = transport::Geometry::Infinite;
    } else if (geometry != "stack") {
        Raise(Refusal::Value, "geometry: give 'stack' or 'infinite'");
    }
    // one material (semi-infinite), or (material, thickness) pairs, a thickness of None for a
    // semi-infinite last layer
    struct Asked {
        std::shared_ptr<TableObject> table;
        std::optional<calc::Quantity> thickness;
    };
    std::vector<Asked> asked;
    calc::Workspace tables(ModuleCatalogue());
    if (py::isinstance<py::str>(materialOrLayers) || py::hasattr(materialOrLayers, "__fspath__") ||
        py::isinstance<TableObject>(materialOrLayers)) {
        asked.push_back({TableOf(tables, materialOrLayers), std::nullopt});
    } else {
        for (py::handle item : py::reinterpret_borrow<py::iterable>(materialOrLayers)) {
            if (!py::isinstance<py::sequence>(item) || py::isinstance<py::str>(item) ||
                py::len(item) != 2)
                throw py::type_error(
                    "a layer is a pair (material, thickness), e.g. ('mylar', '12 um')");
            const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
            std::optional<calc::Quantity> thickness;
            if (!pair[1].is_none())
                thickness =
                    QuantityOf(py::str(pair[1]).cast<std::string>(), calc::QuantityKind::Thickness);
            asked.push_back({TableOf(tables, pair[0]), thickness});
        }
        if (asked.empty()) Raise(Refusal::Value, "no layers");
    }
    std::vector<transport::AskedLayer> layers;
    for (const Asked& a : asked) layers.push_back({&a.table->table, a.thickness});
    const std::optional<std::string_view> text =
        composition ? std::optional<std::string_view>(*composition) : std::nullopt;
    transport::TargetExtras extras{{}, "composition=", "displacement_energy"};
    extras.displacementEv = ElementEnergiesArgument(displacementEnergy, "displacement_energy",
                                                    "{'Si': 21}", transport::DisplacementKind);
    if (cascades) {
        transport::CascadeSettings c;
        c.surfaceEv = ElementEnergiesArgument(surfaceBinding, "surface_binding", "{'W': 8.9}",
                                              transport::SurfaceBindingKind);
        if (!bulkBinding.is_none()) {
            c.bulkEv = NumberArgument(bulkBinding, "bulk_binding", "eV");
            if (std::string refusal = transport::BulkBindingRefusal(c.bulkEv); !refusal.empty())
                Raise(Refusal::Value, "bulk_binding: " + refusal);
        }
        extras.cascades = std::move(c);
        extras.surfaceOption = "surface_binding";
    } else if (!surfaceBinding.is_none() || !bulkBinding.is_none()) {
        Raise(Refusal::Value,
              std::string(surfaceBinding.is_none() ? "bulk_binding" : "surface_binding") +
                  " belongs to cascades=True");
    }
    calc::Result<transport::Target> made =
        transport::MakeTarget(layers, shape, e0, text, Angles(), scheme, extras);
    if (!made) Raise(Refusal::Value, made.error());
    const transport::Target target = std::move(made).value();

    transport::HistorySettings settings;
    settings.beam = {e0, 0, angle};
    settings.cutoffMeV = cut;
    settings.electronicStraggling = straggling;
    settings.seed = seed;
    transport::RunRequest request;
    request.ions = ions;
    request.firstIon = firstIon;
    request.threads = threads;
    double top = 0;
    if (depthTop) {
        const calc::Result<double> t = transport::DepthTopOf(target, *depthTop);
        if (!t) Raise(Refusal::Value, "depth_max: " + t.error());
        top = *t;
    }
    request.histograms =
        transport::DefaultBins(target, settings.beam, bins, top, angleBins, angleMax);
    const auto result = [&](transport::RunOutcome&& outcome) {
        return ResultOf(transport::RecordOfRun(target, settings, request, std::move(outcome)));
    };
    return result(RunInterruptibly(target, Angles(), settings, request, result));
}

py::dict Merge(py::iterable results) {
    std::optional<transport::RunRecord> merged;
    std::size_t k = 0;
    for (py::handle item : results) {
        ++k;
        if (!py::isinstance<py::dict>(item) || !item.cast<py::dict>().contains("record"))
            throw py::type_error("merge_transport takes the results of transport()");
        transport::RunRecord r;
        if (!transport::ReadRecord(item.cast<py::dict>()["record"].cast<std::string>(), r))
            Raise(Refusal::Value, "result " + std::to_string(k) + ": its record is damaged");
        if (!merged) {
            merged = std::move(r);
        } else if (std::string error = transport::MergeRecords(*merged, r); !error.empty()) {
            Raise(Refusal::Value, "result " + std::to_string(k) + ": " + error);
        }
    }
    if (!merged) Raise(Refusal::Value, "merge_transport: no results");
    // an interrupted run merges as the ions it followed: the merge holds what its slices say
    merged->partial = false;
    return ResultOf(*merged);
}

// transport()'s docstring, with the default displacement energies from the core.
const std::string& TransportDoc() {
    static const std::string doc =
        "Helium ions followed through a material (semi-infinite) or a stack of (material, "
        "thickness) layers by the transport Monte Carlo; the statistics, the histograms as numpy "
        "arrays and a record that merge_transport() merges exactly.\n\n"
        "transfer_cut (e.g. '0.05 eV'): follow every collision that transfers more, at every "
        "energy (default: the larger of 5 eV and 1e-3 of the ion's energy). bins depth bins to "
        "depth_max (a thickness, e.g. '50 um'; default the target's end or 1.5 CSDA ranges); "
        "angle_bins angle bins to angle_max degrees from the normal (default 90 to 90).\n\n"
        "composition (a formula, 'H2O', or weight fractions, 'H:0.111894,O:0.888106') serves one "
        "table: one material takes it in place of its table's line 3; in a stack it is the "
        "composition of the one table that states none (refused when every table states one, or "
        "two state none). displacement_energy: threshold displacement energies in eV by element "
        "in place of the defaults, e.g. {'Si': 15}; the defaults: " +
        transport::DefaultDisplacementEnergiesText() +
        ".\n\n"
        "cascades=True follows the recoils too (a full cascade): the sputtering yield "
        "(sputtering_yield, and by element), the sputtered atoms' energies and angles, and the "
        "cascade's vacancies and interstitials beside the NRT estimate. surface_binding: planar "
        "surface binding energies in eV by element in place of the heats of sublimation, e.g. "
        "{'W': 8.9}; bulk_binding (eV, default 0) is spent by every atom set in "
        "motion.\n\n"
        "Ctrl+C ends a run within a fraction of a second: the KeyboardInterrupt propagates, its "
        "attribute `result` the ions followed so far (the first of those asked for, marked "
        "partial, its 'ion_indices'), which merge_transport() merges with a run of the rest "
        "(first_ion=first_ion + result['ions']).";
    return doc;
}

}  // namespace

void BindTransport(py::module_& m) {
    m.def(
        "transport",
        [](py::handle materialOrLayers, py::handle energy, py::handle ions, py::handle seed,
           py::handle threads, py::handle geometry, py::handle angle, py::handle cutoff,
           py::handle firstIon, py::handle straggling, py::handle bins, py::handle composition,
           py::handle transferCut, py::handle depthMax, py::handle angleBins, py::handle angleMax,
           py::handle displacementEnergy, py::handle cascades, py::handle surfaceBinding,
           py::handle bulkBinding) {
            return Transport(materialOrLayers, energy, WholeArgument(ions, "ions"),
                             WholeArgument(seed, "seed"), SmallWholeArgument(threads, "threads"),
                             TextArgument(geometry, "geometry", "'stack'"),
                             NumberArgument(angle, "angle", "degrees"), cutoff,
                             WholeArgument(firstIon, "first_ion"),
                             FlagArgument(straggling, "straggling"),
                             SmallWholeArgument(bins, "bins"),
                             OptionalTextArgument(composition, "composition", "'H2O'"), transferCut,
                             depthMax, SmallWholeArgument(angleBins, "angle_bins"),
                             NumberArgument(angleMax, "angle_max", "degrees"), displacementEnergy,
                             FlagArgument(cascades, "cascades"), surfaceBinding, bulkBinding);
        },
        py::arg("material_or_layers"), py::arg("energy"), py::kw_only(), py::arg("ions"),
        py::arg("seed"), py::arg("threads") = 0, py::arg("geometry") = "stack",
        py::arg("angle") = 0.0, py::arg("cutoff") = py::none(), py::arg("first_ion") = 0,
        py::arg("straggling") = false, py::arg("bins") = 100, py::arg("composition") = py::none(),
        py::arg("transfer_cut") = py::none(), py::arg("depth_max") = py::none(),
        py::arg("angle_bins") = 90, py::arg("angle_max") = 90.0,
        py::arg("displacement_energy") = py::none(), py::arg("cascades") = false,
        py::arg("surface_binding") = py::none(), py::arg("bulk_binding") = py::none(),
        TransportDoc().c_str());
    m.def("merge_transport", &Merge, py::arg("results"),
          "The results of transport() over different ions (first_ion) of one seed and one "
          "target, merged exactly.");
}

}  // namespace alpharange::python
