// The page's window on the calculation library: the tables live in the module's own file system
// (the bundled set in /tables, the user's in /user), found by the same catalogue, and every
// answer is a plain object whose fields are named as alpharange-calc --json names them. A refusal
// is {error: "<the library's one-line message>"}; nothing throws.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/beam_curve.h"
#include "calc/bragg_curve.h"
#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/energy_for_range.h"
#include "calc/layer_list.h"
#include "calc/material_word.h"
#include "calc/quantity.h"
#include "calc/stack.h"
#include "calc/stack_evaluation.h"
#include "calc/stack_straggling.h"
#include "calc/straggling.h"
#include "calc/straggling_regime.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"
#include "data/density_line.h"
#include "data/number_format.h"
#include "data/read_decimal.h"
#include "data/user_tables_folder.h"
#include "physics/material_description.h"
#include "physics/table_header.h"
#include "physics/user_table.h"
#include "web/core/columns_timing.h"
#include "web/core/session.h"

using emscripten::val;

namespace alpharange::web {
namespace {

Session& TheSession() {
    static Session session;
    return session;
}

val Failure(const std::string& message) {
    val v = val::object();
    v.set("error", message);
    return v;
}

val Number(std::optional<double> v) { return v ? val(*v) : val::null(); }

// Writes text to path in the module's file system, its folders made as needed.
std::string WriteTableFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // stdio rather than a stream: the module then carries no locale machinery
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) return path + ": cannot be written";
    if (!written) return path + ": cannot be written";
    TheSession().Forget();
    return "";
}

std::string AddBundledTable(const std::string& relative, const std::string& text) {
    return WriteTableFile(std::string(BundledFolder) + "/" + relative, text);
}

val Materials() {
    val list = val::array();
    for (const calc::MaterialListing& m : calc::ListMaterials(TheSession().Catalogue())) {
        val item = val::object();
        item.set("material", m.entry.title);
        item.set("file", m.entry.path);
        item.set("stem", m.entry.stem);
        item.set("kind", m.entry.element ? "element" : "compound");
        item.set("density_g_cm3", Number(m.density));
        item.set("source", std::string(calc::OriginName(m.entry.origin)));
        list.call<void>("push", item);
    }
    return list;
}

std::optional<double> DensityFrom(const std::string& text, std::string& error) {
    if (text.empty()) return std::nullopt;
    const Result<DecimalRead> read = ReadDecimal(text);
    if (!read || !(read->value > 0)) {
        error = "density '" + text +
                "': " + NumberRefusal(read ? "" : read.error(), "must be a number above 0 (g/cm3)");
        return std::nullopt;
    }
    if (const std::string why = DensityRefusal(read->value); !why.empty()) {
        error = "density '" + text + "': " + why;
        return std::nullopt;
    }
    return read->value;
}

// The table of material (at the density typed, when one is) and the quantity its text gives,
// as "at" and "range-to-energy" read their arguments.
struct TableAndQuantity {
    const calc::Table* table = nullptr;
    calc::Quantity quantity;
};
calc::Result<TableAndQuantity> ReadTableAndQuantity(const std::string& material,
                                                    const std::string& text,
                                                    calc::QuantityKind kind,
                                                    const std::string& density) {
    std::string error;
    const std::optional<double> rho = DensityFrom(density, error);
    if (!error.empty()) return calc::Error{error};
    calc::Result<calc::Quantity> q = calc::ParseQuantity(text, kind);
    if (!q) return calc::Error{q.error()};
    const Session::Loaded loaded = TheSession().Load(material, rho);
    if (!loaded.table) return calc::Error{loaded.error};
    return TableAndQuantity{loaded.table, *q};
}

// Every column at the energy text gives, as one row of "at --json" (with the material's
// header fields beside it).
val At(const std::string& material, const std::string& energyText, const std::string& density) {
    const calc::Result<TableAndQuantity> asked =
        ReadTableAndQuantity(material, energyText, calc::QuantityKind::Energy, density);
    if (!asked) return Failure(asked.error());
    const calc::Table& t = *asked->table;
    const calc::Result<calc::Columns> c =
        calc::ColumnsAt(t, calc::InBase(asked->quantity), energyText);
    if (!c) return Failure(c.error());
    const Session::StragglingFound s = TheSession().StragglingOf(t);

    val v = val::object();
    v.set("material", t.title());
    v.set("file", t.name());
    v.set("density_g_cm3", Number(t.density()));
    if (!s.straggling) v.set("no_straggling", s.why);
    v.set("energy_MeV", c->energy);
    v.set("electronic_MeV_cm2_g", c->electronic);
    v.set("nuclear_MeV_cm2_g", c->nuclear);
    v.set("total_MeV_cm2_g", c->total);
    v.set("csda_range_g_cm2", c->csda);
    v.set("projected_range_g_cm2", c->projected);
    v.set("detour", c->detour);
    const calc::Unit& um = calc::units::Micrometre;
    if (const std::optional<double> d = t.density()) {
        v.set("electronic_keV_um",
              calc::LinearStoppingOf(c->electronic, *d, calc::units::KeVPerMicrometre));
        v.set("nuclear_keV_um",
              calc::LinearStoppingOf(c->nuclear, *d, calc::units::KeVPerMicrometre));
        v.set("total_keV_um", calc::LinearStoppingOf(c->total, *d, calc::units::KeVPerMicrometre));
        v.set("csda_range_um", calc::LengthOf(c->csda, *d, um));
        v.set("projected_range_um", calc::LengthOf(c->projected, *d, um));
    }
    if (s.straggling) {
        if (const std::string note = calc::RangeStragglingTailNote(t, *s.straggling); !note.empty())
            v.set("range_straggling_note", note);
        const double sigma = std::sqrt(s.straggling->RangeVarianceG2PerCm4(c->energy));
        v.set("range_straggling_g_cm2", sigma);
        if (const std::optional<double> d = t.density())
            v.set("range_straggling_um", calc::LengthOf(sigma, *d, um));
    }
    return v;
}

// The energy whose CSDA (or projected) range the text gives, as a row of "range-to-energy --json".
val RangeToEnergy(const std::string& material, const std::string& rangeText, bool projected,
                  const std::string& density) {
    const calc::Result<TableAndQuantity> asked =
        ReadTableAndQuantity(material, rangeText, calc::QuantityKind::Thickness, density);
    if (!asked) return Failure(asked.error());
    const calc::Table& t = *asked->table;
    const calc::Result<double> r =
        calc::ToMassThickness(asked->quantity, t.density(), calc::TableLabel(t), t.densityNote());
    if (!r) return Failure(r.error());
    const calc::Result<double> e = calc::EnergyForRange(t, *r, projected, rangeText);
    if (!e) return Failure(e.error());
    val v = val::object();
    v.set("material", t.title());
    v.set("file", t.name());
    v.set("range", projected ? "projected" : "CSDA");
    v.set("range_g_cm2", *r);
    v.set("energy_MeV", *e);
    return v;
}

// The layers of the text, one "MATERIAL[@G_CM3] THICKNESS" a line (blank lines left out); the
// message names the layer.
calc::Result<std::vector<calc::Layer>> LayersOf(const std::string& layerLines) {
    std::vector<calc::Layer> layers;
    std::size_t start = 0;
    while (start <= layerLines.size()) {
        std::size_t end = layerLines.find('\n', start);
        if (end == std::string::npos) end = layerLines.size();
        const std::string line = layerLines.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = "layer " + std::to_string(layers.size() + 1) + ": ";
        calc::Result<calc::LayerEntry> entry = calc::ParseLayerLine(line);
        if (!entry) return calc::Error{where + entry.error()};
        const calc::MaterialWord m = calc::SplitMaterialDensity(entry->material);
        if (!m.error.empty()) return calc::Error{where + m.error};
        const Session::Loaded loaded = TheSession().Load(m.name, m.density);
        if (!loaded.table) return calc::Error{where + loaded.error};
        const calc::Result<calc::Layer> layer = calc::MakeLayer(*loaded.table, entry->thickness);
        if (!layer) return calc::Error{where + layer.error()};
        layers.push_back(*layer);
    }
    if (layers.empty()) return calc::Error{"no layers (one MATERIAL THICKNESS a line)"};
    return layers;
}

// The stack of the texts evaluated once, as the command, the module and the window have it:
// the entry energy (MeV), the layers and their outcomes.
struct StackRun {
    double energy = 0;
    std::vector<calc::Layer> layers;
    calc::EvaluatedStack evaluated;
};
calc::Result<StackRun> RunStack(const std::string& energyText, const std::string& layerLines) {
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantity(energyText, calc::QuantityKind::Energy);
    if (!entry) return calc::Error{entry.error()};
    calc::Result<std::vector<calc::Layer>> parsed = LayersOf(layerLines);
    if (!parsed) return calc::Error{parsed.error()};
    StackRun run;
    run.energy = calc::InBase(*entry);
    run.layers = std::move(parsed).value();
    std::vector<const calc::StragglingCache*> caches;
    for (const calc::Layer& l : run.layers) caches.push_back(&TheSession().CacheOf(*l.table));
    calc::Result<calc::EvaluatedStack> evaluated =
        calc::EvaluateStack(run.energy, run.layers, caches);
    if (!evaluated) return calc::Error{evaluated.error()};
    run.evaluated = std::move(evaluated).value();
    return run;
}

// The ion through the layers, as "through --json".
val Through(const std::string& energyText, const std::string& layerLines) {
    const calc::Result<StackRun> run = RunStack(energyText, layerLines);
    if (!run) return Failure(run.error());
    const double energy = run->energy;
    const calc::EvaluatedStack& evaluated = run->evaluated;

    val out = val::object();
    out.set("energy_MeV", energy);
    val list = val::array();
    for (const calc::LayerOutcome& o : evaluated.layers) {
        const calc::LayerResult& r = o.pass;
        const calc::Table& t = *o.layer.table;
        val v = val::object();
        v.set("layer", static_cast<int>(o.number));
        v.set("material", t.title());
        v.set("file", t.name());
        v.set("thickness_g_cm2", o.layer.massThickness);
        v.set("energy_in_MeV", r.energyIn);
        v.set("energy_out_MeV", r.energyOut);
        v.set("energy_deposited_MeV", r.deposited);
        v.set("reached", r.reached);
        v.set("stopped", r.stopped);
        v.set("stop_depth_g_cm2", r.stopped ? val(r.stopDepth) : val::null());
        v.set("stop_depth_um", Number(o.stopDepthUm));
        v.set("energy_out_sigma_MeV", Number(o.energyOutSigma));
        v.set("energy_out_fwhm_MeV",
              Number(o.energyOutSigma ? std::optional(*o.energyOutSigma * calc::FwhmPerSigma)
                                      : std::nullopt));
        v.set("stop_depth_sigma_g_cm2", Number(o.stopDepthSigma));
        v.set("stop_depth_sigma_um", Number(o.stopDepthSigmaUm));
        v.set("straggling_regime",
              o.regime ? val(std::string(calc::RegimeName(o.regime->regime))) : val::null());
        list.call<void>("push", v);
    }
    const calc::StackSummary& summary = evaluated.summary;
    out.set("layers", list);
    out.set("stopped_in_layer",
            summary.stopsIn ? val(static_cast<int>(*summary.stopsIn)) : val::null());
    out.set("exit_energy_MeV", summary.exitEnergy);
    if (summary.noStragglingFrom) {
        out.set("no_straggling", "layer " + std::to_string(*summary.noStragglingFrom) +
                                     " on: " + summary.noStragglingWhy);
    }
    if (!summary.rangeTailNote.empty()) out.set("range_straggling_note", summary.rangeTailNote);
    return out;
}

// The Bragg curve of the stack, sampled by the core as the window samples it (calc/bragg_curve.h),
// and with the spread of the stopping depth known, the curve of a beam of ions
// (calc/beam_curve.h). Every layer needs a density.
val BraggCurve(const std::string& energyText, const std::string& layerLines, int /*steps*/) {
    const calc::Result<StackRun> run = RunStack(energyText, layerLines);
    if (!run) return Failure(run.error());
    const std::vector<calc::Layer>& layers = run->layers;
    const calc::EvaluatedStack& evaluated = run->evaluated;
    std::vector<calc::LayerResult> passed;
    for (const calc::LayerOutcome& o : evaluated.layers) passed.push_back(o.pass);
    const calc::Result<calc::BraggCurve> curve = calc::BraggCurveThrough(layers, passed);
    if (!curve) return Failure(curve.error());

    val v = val::object();
    const auto array = [](const std::vector<double>& a) {
        val out = val::array();
        for (const double x : a) out.call<void>("push", x);
        return out;
    };
    v.set("depth_um", array(curve->depthUm));
    v.set("stopping_keV_um", array(curve->stoppingKeVPerUm));
    v.set("stop_um", curve->stopUm ? val(*curve->stopUm) : val::null());
    val spans = val::array();
    for (const calc::BraggLayerSpan& l : curve->layers) {
        val span = val::object();
        span.set("title", l.name);
        span.set("front_um", l.startUm);
        span.set("back_um", l.endUm);
        spans.call<void>("push", span);
    }
    v.set("layers", spans);

    // The beam: from the front of the layer where the ions stop, convolved with their spread.
    const calc::StackSummary& summary = evaluated.summary;
    if (summary.stopsIn && curve->stopUm) {
        const calc::LayerOutcome& stop = evaluated.layers[*summary.stopsIn - 1];
        if (stop.stopDepthSigmaUm && *summary.stopsIn <= curve->layers.size()) {
            const double sigma = *stop.stopDepthSigmaUm;
            std::vector<double> beamDepth = curve->depthUm, beamValue = curve->stoppingKeVPerUm;
            for (int n = 1; n <= 50; ++n) {
                beamDepth.push_back(*curve->stopUm + 5.0 * sigma * n / 50);
                beamValue.push_back(0.0);
            }
            const double front = curve->layers[*summary.stopsIn - 1].startUm;
            auto from = static_cast<std::size_t>(
                std::lower_bound(beamDepth.begin(), beamDepth.end(), front) - beamDepth.begin());
            if (from + 1 < beamDepth.size() && beamDepth[from + 1] == beamDepth[from]) ++from;
            v.set("beam_depth_um", array(beamDepth));
            v.set("beam_keV_um",
                  array(calc::ConvolveWithRangeSpread(beamDepth, beamValue, sigma, from)));
            v.set("beam_sigma_um", sigma);
        }
    }
    return v;
}

// The table's 122 rows (energy, electronic, nuclear, total, CSDA, projected) and its header.
val Rows(const std::string& material) {
    const Session::Loaded loaded = TheSession().Load(material, std::nullopt);
    if (!loaded.table) return Failure(loaded.error);
    const calc::Table& t = *loaded.table;
    const MaterialTableData& d = t.rows();
    val v = val::object();
    v.set("material", t.title());
    v.set("file", t.name());
    v.set("density_g_cm3", Number(t.density()));
    val header = val::array();
    for (const std::string& line : t.value().header) header.call<void>("push", line);
    v.set("header", header);
    const auto column = [&](const std::array<double, TableRows + 1>& c) {
        val a = val::array();
        for (int i = 1; i <= TableRows; ++i) a.call<void>("push", c[i]);
        return a;
    };
    v.set("energy_MeV", column(d.Energy));
    v.set("electronic_MeV_cm2_g", column(d.StoppingPower[1]));
    v.set("nuclear_MeV_cm2_g", column(d.StoppingPower[2]));
    v.set("total_MeV_cm2_g", column(d.StoppingPower[3]));
    v.set("csda_range_g_cm2", column(d.Range[1]));
    v.set("projected_range_g_cm2", column(d.Range[2]));
    val lines = val::array();
    for (int i = 1; i <= TableRows; ++i) lines.call<void>("push", d.RowText[i]);
    v.set("lines", lines);
    return v;
}

// A quantity typed in a box: {value, unit, base} or the message.
val Quantity(const std::string& text, const std::string& kind) {
    const calc::QuantityKind k = kind == "energy"      ? calc::QuantityKind::Energy
                                 : kind == "thickness" ? calc::QuantityKind::Thickness
                                                       : calc::QuantityKind::StoppingPower;
    const calc::Result<calc::Quantity> q = calc::ParseQuantity(text, k);
    if (!q) return Failure(q.error());
    val v = val::object();
    v.set("value", q->value);
    v.set("unit", std::string(q->unit.symbol));
    v.set("base", calc::InBase(*q));
    return v;
}

// value in the base unit of the unit named symbol, expressed in that unit (MeV to keV...).
val InUnit(double base, const std::string& symbol, const std::string& kind) {
    const calc::QuantityKind k = kind == "energy"      ? calc::QuantityKind::Energy
                                 : kind == "thickness" ? calc::QuantityKind::Thickness
                                                       : calc::QuantityKind::StoppingPower;
    const calc::Result<calc::Unit> u = calc::FindUnit(symbol, k);
    if (!u) return Failure(u.error());
    return val(base / u->toBase);
}

// Nanoseconds per ColumnsAt on the material's table, timed as alpharange-columns-timing does.
val TimeColumnsAt(const std::string& material, int count) {
    const Session::Loaded loaded = TheSession().Load(material, std::nullopt);
    if (!loaded.table) return Failure(loaded.error);
    return val(web::ColumnsAtNanoseconds(*loaded.table, count));
}

std::string Shortest(double v) { return FormatShortest(v); }
std::string Scientific(double v) { return FormatScientific(v); }

// A user's material: the table computed from its description, written among the user's tables.
val UserMaterial(val d) {
    physics::MaterialDescription m;
    const auto text = [&](const char* key) {
        const val x = d[key];
        return x.isString() ? x.as<std::string>() : std::string();
    };
    m.formula = text("formula");
    m.fractions = text("fractions");
    if (m.formula.empty() == m.fractions.empty())
        return Failure("give either a formula or weight fractions");
    std::string error;
    const std::string densityText = text("density");
    if (densityText.empty()) return Failure("the density is missing");
    const std::optional<double> rho = DensityFrom(densityText, error);
    if (!error.empty()) return Failure(error);
    m.density = *rho;
    const std::string ivalue = text("ivalue");
    if (!ivalue.empty()) {
        const Result<DecimalRead> read = ReadDecimal(ivalue);
        if (!read)
            return Failure("mean excitation energy \"" + ivalue + "\": " +
                           NumberRefusal(read.error(), "must be a number from 10 to 2000 (eV)"));
        const double i = read->value;
        m.meanExcitationEnergy = i;
    }
    m.meanExcitationByRule = ivalue.empty();
    m.title = text("title");
    if (m.title.empty()) return Failure("the title is missing");
    m.gas = d["gas"].isTrue();
    const physics::MaterialResult result = physics::MaterialFromDescription(m);
    if (!result) return Failure(result.error());
    const physics::DescribedMaterial& described = *result;
    const physics::UserTable table = physics::ComputeUserTable(described);
    if (!table.text)
        return Failure("the model gives no usable table for " + described.material.title + ": " +
                       table.text.error());
    const Result<std::string> file =
        UserTableFileFor(described.material.title, described.material.isElement);
    if (!file) return Failure(file.error());
    const std::string& path = *file;
    if (const std::string e = WriteTableFile(path, *table.text); !e.empty()) return Failure(e);
    val v = val::object();
    v.set("file", path);
    v.set("material", described.material.title);
    v.set("text", *table.text);
    v.set("method", physics::MethodNote(false, described.material.phase));
    v.set("note", physics::CompositionNote(described.material, described.meanExcitationSource));
    return v;
}

// A user's table kept by the page (its file name, qe/... or qec/...) put back at start.
std::string AddUserTable(const std::string& relative, const std::string& text) {
    return WriteTableFile(UserTablesFolder() + "/" + relative, text);
}

std::string RemoveUserTable(const std::string& path) {
    if (!path.starts_with(UserTablesFolder() + "/")) return path + ": not a user's table";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    TheSession().Forget();
    return ec ? path + ": " + ec.message() : "";
}

}  // namespace
}  // namespace alpharange::web

EMSCRIPTEN_BINDINGS(alpharange) {
    using namespace alpharange::web;
    emscripten::function("addBundledTable", &AddBundledTable);
    emscripten::function("addUserTable", &AddUserTable);
    emscripten::function("removeUserTable", &RemoveUserTable);
    emscripten::function("materials", &Materials);
    emscripten::function("at", &At);
    emscripten::function("rangeToEnergy", &RangeToEnergy);
    emscripten::function("through", &Through);
    emscripten::function("braggCurve", &BraggCurve);
    emscripten::function("rows", &Rows);
    emscripten::function("quantity", &Quantity);
    emscripten::function("inUnit", &InUnit);
    emscripten::function("columnsAtNanoseconds", &TimeColumnsAt);
    emscripten::function("shortest", &Shortest);
    emscripten::function("scientific", &Scientific);
    emscripten::function("userMaterial", &UserMaterial);
}
