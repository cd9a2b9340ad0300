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
#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/energy_for_range.h"
#include "calc/layer_list.h"
#include "calc/quantity.h"
#include "calc/stack.h"
#include "calc/stack_straggling.h"
#include "calc/straggling.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"
#include "data/number_format.h"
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
    double v = 0;
    const auto r = ReadDouble(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v <= 0) {
        error = "density '" + text + "' must be a number above 0 (g/cm3)";
        return std::nullopt;
    }
    return v;
}

// Every column at the energy text gives, as one row of "at --json" (with the material's
// header fields beside it).
val At(const std::string& material, const std::string& energyText, const std::string& density) {
    std::string error;
    const std::optional<double> rho = DensityFrom(density, error);
    if (!error.empty()) return Failure(error);
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(energyText, calc::QuantityKind::Energy);
    if (!q) return Failure(q.error());
    const Session::Loaded loaded = TheSession().Load(material, rho);
    if (!loaded.table) return Failure(loaded.error);
    const calc::Table& t = *loaded.table;
    const calc::Result<calc::Columns> c = calc::ColumnsAt(t, calc::InBase(*q));
    if (!c) return Failure(c.error());
    const Session::StragglingFound s = TheSession().StragglingOf(t);

    val v = val::object();
    v.set("material", t.name());
    v.set("title", t.title());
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
    std::string error;
    const std::optional<double> rho = DensityFrom(density, error);
    if (!error.empty()) return Failure(error);
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(rangeText, calc::QuantityKind::Thickness);
    if (!q) return Failure(q.error());
    const Session::Loaded loaded = TheSession().Load(material, rho);
    if (!loaded.table) return Failure(loaded.error);
    const calc::Table& t = *loaded.table;
    const calc::Result<double> r = calc::ToMassThickness(*q, t.density(), calc::TableLabel(t));
    if (!r) return Failure(r.error());
    const calc::Result<double> e = calc::EnergyForRange(t, *r, projected);
    if (!e) return Failure(e.error());
    val v = val::object();
    v.set("material", t.name());
    v.set("title", t.title());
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
        calc::Result<calc::LayerSpec> spec = calc::ParseLayerLine(line);
        if (!spec) return calc::Error{where + spec.error()};
        const Session::MaterialWord m = SplitDensity(spec->material);
        if (!m.error.empty()) return calc::Error{where + m.error};
        const Session::Loaded loaded = TheSession().Load(m.name, m.density);
        if (!loaded.table) return calc::Error{where + loaded.error};
        const calc::Result<calc::Layer> layer = calc::MakeLayer(*loaded.table, spec->thickness);
        if (!layer) return calc::Error{where + layer.error()};
        layers.push_back(*layer);
    }
    if (layers.empty()) return calc::Error{"no layers (one MATERIAL THICKNESS a line)"};
    return layers;
}

// The ion through the layers, as "through --json".
val Through(const std::string& energyText, const std::string& layerLines) {
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantity(energyText, calc::QuantityKind::Energy);
    if (!entry) return Failure(entry.error());
    const calc::Result<std::vector<calc::Layer>> parsed = LayersOf(layerLines);
    if (!parsed) return Failure(parsed.error());
    const std::vector<calc::Layer>& layers = *parsed;
    const double energy = calc::InBase(*entry);
    const calc::Result<std::vector<calc::LayerResult>> results = calc::PassStack(energy, layers);
    if (!results) return Failure(results.error());

    std::vector<const calc::Straggling*> straggling;
    std::string noStraggling;
    for (const calc::Layer& l : layers) {
        const Session::StragglingFound s = TheSession().StragglingOf(*l.table);
        if (!s.straggling) {
            noStraggling = "layer " + std::to_string(straggling.size() + 1) + " on: " + s.why;
            break;
        }
        straggling.push_back(s.straggling);
    }
    const std::vector<calc::LayerSpread> spreads = calc::StackSpread(*results, straggling);

    val out = val::object();
    out.set("energy_MeV", energy);
    val list = val::array();
    std::optional<std::size_t> stoppedIn;
    for (std::size_t k = 0; k < results->size(); ++k) {
        const calc::LayerResult& r = (*results)[k];
        const calc::Table& t = *layers[k].table;
        const std::optional<double> rho = t.density();
        if (r.stopped) stoppedIn = k;
        const bool spread = k < straggling.size();
        val v = val::object();
        v.set("layer", static_cast<int>(k + 1));
        v.set("material", t.name());
        v.set("title", t.title());
        v.set("density_g_cm3", Number(rho));
        v.set("thickness_g_cm2", layers[k].massThickness);
        v.set("energy_in_MeV", r.energyIn);
        v.set("energy_out_MeV", r.energyOut);
        v.set("energy_deposited_MeV", r.deposited);
        v.set("reached", r.reached);
        v.set("stopped", r.stopped);
        v.set("stop_depth_g_cm2", r.stopped ? val(r.stopDepth) : val::null());
        v.set("stop_depth_um", r.stopped && rho
                                   ? val(calc::LengthOf(r.stopDepth, *rho, calc::units::Micrometre))
                                   : val::null());
        const bool sigmaOut = spread && r.reached && !r.stopped;
        const double sigma = spreads[k].energyOutSigma;
        v.set("energy_out_sigma_MeV", sigmaOut ? val(sigma) : val::null());
        v.set("energy_out_fwhm_MeV", sigmaOut ? val(sigma * calc::FwhmPerSigma) : val::null());
        const bool stopSigma = spread && r.stopped;
        const double stop = spreads[k].stopDepthSigma;
        v.set("stop_depth_sigma_g_cm2", stopSigma ? val(stop) : val::null());
        v.set("stop_depth_sigma_um", stopSigma && rho
                                         ? val(calc::LengthOf(stop, *rho, calc::units::Micrometre))
                                         : val::null());
        list.call<void>("push", v);
    }
    out.set("layers", list);
    out.set("stopped_in_layer", stoppedIn ? val(static_cast<int>(*stoppedIn + 1)) : val::null());
    out.set("exit_energy_MeV", results->empty() ? 0.0 : results->back().energyOut);
    if (!noStraggling.empty()) out.set("no_straggling", noStraggling);
    return out;
}

// The Bragg curve of the stack: the total stopping power (keV/um) against depth (um), sampled at
// steps equal depths and at both sides of every boundary. The energy at a depth is the exit
// energy of the stack cut off there, as the stack computes it; with the spread of the stopping
// depth known, also the curve of a beam of ions (calc/beam_curve.h). Every layer needs a density.
val BraggCurve(const std::string& energyText, const std::string& layerLines, int steps) {
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantity(energyText, calc::QuantityKind::Energy);
    if (!entry) return Failure(entry.error());
    const calc::Result<std::vector<calc::Layer>> parsed = LayersOf(layerLines);
    if (!parsed) return Failure(parsed.error());
    const std::vector<calc::Layer>& layers = *parsed;
    const double energy = calc::InBase(*entry);
    const calc::Result<std::vector<calc::LayerResult>> results = calc::PassStack(energy, layers);
    if (!results) return Failure(results.error());

    std::vector<double> front(layers.size() + 1, 0.0);  // um
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const std::optional<double> rho = layers[k].table->density();
        if (!rho)
            return Failure(calc::NoDensityMessage(calc::TableLabel(*layers[k].table),
                                                  calc::units::Micrometre));
        front[k + 1] =
            front[k] + calc::LengthOf(layers[k].massThickness, *rho, calc::units::Micrometre);
    }
    std::optional<std::size_t> stopLayer;
    double end = front.back();
    for (std::size_t k = 0; k < results->size(); ++k) {
        if ((*results)[k].stopped) {
            stopLayer = k;
            end = front[k] + calc::LengthOf((*results)[k].stopDepth, *layers[k].table->density(),
                                            calc::units::Micrometre);
            break;
        }
    }

    std::vector<double> depth, stopping;
    // The energy at depth um inside layer k: the stack's exit energy with layer k cut there.
    const auto sample = [&](std::size_t k, double um) {
        std::vector<calc::Layer> cut(layers.begin(), layers.begin() + static_cast<long>(k) + 1);
        const calc::Table& t = *layers[k].table;
        cut.back().massThickness = (um - front[k]) * 1e-4 * *t.density();
        const calc::Result<std::vector<calc::LayerResult>> r = calc::PassStack(energy, cut);
        if (!r || r->back().stopped || !r->back().reached) return;
        const double e = std::clamp(r->back().energyOut, t.MinEnergy(), t.MaxEnergy());
        const calc::Result<calc::Columns> c = calc::ColumnsAt(t, e);
        if (!c) return;
        depth.push_back(um);
        stopping.push_back(
            calc::LinearStoppingOf(c->total, *t.density(), calc::units::KeVPerMicrometre));
    };
    const double step = end / std::max(1, steps);
    for (std::size_t k = 0; k < layers.size() && front[k] < end; ++k) {
        const double back = std::min(front[k + 1], end);
        sample(k, front[k]);
        for (double n = std::floor(front[k] / step) + 1; n * step < back; n += 1)
            sample(k, n * step);
        if (!stopLayer || k != *stopLayer) sample(k, back);
    }
    if (stopLayer && !depth.empty()) {
        depth.push_back(end);  // the ion's end: the table's lowest energy and below, then nothing
        stopping.push_back(0.0);
    }

    val v = val::object();
    const auto array = [](const std::vector<double>& a) {
        val out = val::array();
        for (const double x : a) out.call<void>("push", x);
        return out;
    };
    v.set("depth_um", array(depth));
    v.set("stopping_keV_um", array(stopping));
    v.set("stop_um", stopLayer ? val(end) : val::null());
    val spans = val::array();
    for (std::size_t k = 0; k < layers.size() && front[k] < end; ++k) {
        val span = val::object();
        span.set("title", layers[k].table->title());
        span.set("front_um", front[k]);
        span.set("back_um", std::min(front[k + 1], end));
        spans.call<void>("push", span);
    }
    v.set("layers", spans);

    // The beam: from the front of the layer where the ions stop, convolved with their spread.
    if (stopLayer) {
        const Session::StragglingFound s = TheSession().StragglingOf(*layers[*stopLayer].table);
        std::vector<const calc::Straggling*> straggling;
        for (const calc::Layer& l : layers) {
            const Session::StragglingFound f = TheSession().StragglingOf(*l.table);
            if (!f.straggling) break;
            straggling.push_back(f.straggling);
        }
        if (s.straggling && straggling.size() > *stopLayer) {
            const std::vector<calc::LayerSpread> spreads = calc::StackSpread(*results, straggling);
            const double sigma =
                calc::LengthOf(spreads[*stopLayer].stopDepthSigma,
                               *layers[*stopLayer].table->density(), calc::units::Micrometre);
            std::vector<double> beamDepth = depth, beamValue = stopping;
            for (int n = 1; n <= 50; ++n) {
                beamDepth.push_back(end + 5.0 * sigma * n / 50);
                beamValue.push_back(0.0);
            }
            auto from = static_cast<std::size_t>(
                std::lower_bound(beamDepth.begin(), beamDepth.end(), front[*stopLayer]) -
                beamDepth.begin());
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
    v.set("material", t.name());
    v.set("title", t.title());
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
        double i = 0;
        const auto r = ReadDouble(ivalue.data(), ivalue.data() + ivalue.size(), i);
        if (r.ec != std::errc() || r.ptr != ivalue.data() + ivalue.size() || !std::isfinite(i))
            return Failure("mean excitation energy \"" + ivalue +
                           "\" must be a number from 10 to 2000 (eV)");
        m.meanExcitationEnergy = i;
    }
    m.meanExcitationByRule = ivalue.empty();
    m.title = text("title");
    if (m.title.empty()) return Failure("the title is missing");
    m.gas = d["gas"].isTrue();
    const physics::MaterialResult result = physics::MaterialFromDescription(m);
    if (!result.error.empty()) return Failure(result.error);
    const physics::UserTable table = physics::ComputeUserTable(result);
    if (!table.problem.empty())
        return Failure("the model gives no usable table for " + result.material.title + ": " +
                       table.problem);
    const UserTableFile file = UserTableFileFor(result.material.title, result.material.isElement);
    if (!file.error.empty()) return Failure(file.error);
    const std::string& path = file.path;
    if (std::string e = WriteTableFile(path, table.text); !e.empty()) return Failure(e);
    val v = val::object();
    v.set("file", path);
    v.set("title", result.material.title);
    v.set("text", table.text);
    v.set("method", physics::MethodNote(false, result.material.phase));
    v.set("note", physics::CompositionNote(result.material, result.meanExcitationSource));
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
