// The page's calls on a stack of layers: the ion through them, as "through --json", from lines
// as the command reads them; and the page's stack, its layers typed in boxes of their own, with
// the notes the command prints, each value as a person reads it, and the Bragg curve as the
// window draws it. The layers are read and evaluated by the core over the page's workspace
// (calc/layer_tables.h).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "calc/answer_notes.h"
#include "calc/beam_curve.h"
#include "calc/bragg_curve.h"
#include "calc/bragg_view.h"
#include "calc/layer_tables.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/stack_evaluation.h"
#include "calc/straggling_regime.h"
#include "web/core/session.h"
#include "web/core/values.h"

using emscripten::val;

namespace alpharange::web {
namespace {

// The stack of the texts evaluated once: the entry energy (MeV), the layers (one
// "MATERIAL[@G_CM3] THICKNESS" a line) and their outcomes.
struct StackRun {
    double energy = 0;
    std::vector<calc::Layer> layers;
    calc::EvaluatedStack evaluated;
};
calc::Result<StackRun> RunStack(double energy, std::vector<calc::Layer> layers) {
    StackRun run;
    run.energy = energy;
    run.layers = std::move(layers);
    calc::Result<calc::EvaluatedStack> evaluated =
        calc::EvaluateOver(PageTables(), run.energy, run.layers);
    if (!evaluated) return evaluated.failure();
    run.evaluated = std::move(evaluated).value();
    return run;
}

calc::Result<StackRun> RunStack(const std::string& energyText, const std::string& layerLines) {
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantity(energyText, calc::QuantityKind::Energy);
    if (!entry) return entry.failure();
    calc::Result<std::vector<calc::Layer>> parsed = calc::LayersOfLines(PageTables(), layerLines);
    if (!parsed) return parsed.failure();
    return RunStack(calc::InBase(*entry), std::move(parsed).value());
}

// The ion through the layers, as "through --json".
val ThroughFields(const StackRun& run) {
    const calc::EvaluatedStack& evaluated = run.evaluated;

    val out = val::object();
    out.set("energy_MeV", run.energy);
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
    if (summary.noStragglingFrom) out.set("no_straggling", calc::NoStragglingFrom(summary));
    if (!summary.rangeTailNote.empty()) out.set("range_straggling_note", summary.rangeTailNote);
    return out;
}

val Through(const std::string& energyText, const std::string& layerLines) {
    const calc::Result<StackRun> run = RunStack(energyText, layerLines);
    if (!run) return Failure(run.error());
    return ThroughFields(*run);
}

// A length of g/cm2 as a person reads it: in the unit its size calls for with the table's
// density, else in g/cm2; its spread, when given, after it in the same unit.
std::string LengthShown(double gPerCm2, std::optional<double> sigma, std::optional<double> rho) {
    const auto shown = calc::UnitText::Shown;
    if (rho) {
        const double cm = gPerCm2 / *rho;
        return calc::ReadableLengthText(cm, sigma ? std::optional(*sigma / *rho) : std::nullopt,
                                        shown);
    }
    const calc::Unit& g = calc::units::GramPerCm2;
    return calc::ValueText(gPerCm2, g, shown) +
           (sigma ? " \u00b1 " + calc::ValueText(*sigma, g, shown) : std::string());
}

// The Bragg curve of the stack as the window draws it (calc/bragg_view.h): sampled by the core
// (calc/bragg_curve.h), with the curve of a beam of ions beside it when the spread of the
// stopping depth is known (calc/beam_curve.h), against mass thickness for layers of very
// different densities; depths in the unit that keeps them short. Every layer needs a density.
val BraggOf(const StackRun& run) {
    const calc::EvaluatedStack& evaluated = run.evaluated;
    const calc::Result<calc::BraggCurve> curve = calc::BraggCurveOf(run.layers, evaluated);
    if (!curve) return Failure(curve.error());
    calc::BraggSamples samples{.depthUm = curve->depthUm,
                               .stoppingKeVPerUm = curve->stoppingKeVPerUm,
                               .layers = curve->layers,
                               .stopUm = curve->stopUm};
    // The beam: from the front of the layer where the ions stop, convolved with their spread.
    std::vector<double> beamDepth, beamValue;
    const calc::StackSummary& summary = evaluated.summary;
    if (summary.stopsIn && curve->stopUm) {
        const calc::LayerOutcome& stop = evaluated.layers[*summary.stopsIn - 1];
        if (stop.stopDepthSigmaUm && *summary.stopsIn <= curve->layers.size()) {
            const double sigma = *stop.stopDepthSigmaUm;
            beamDepth = curve->depthUm;
            beamValue = curve->stoppingKeVPerUm;
            for (int n = 1; n <= 50; ++n) {
                beamDepth.push_back(*curve->stopUm + 5.0 * sigma * n / 50);
                beamValue.push_back(0.0);
            }
            const double front = curve->layers[*summary.stopsIn - 1].startUm;
            auto from = static_cast<std::size_t>(
                std::lower_bound(beamDepth.begin(), beamDepth.end(), front) - beamDepth.begin());
            if (from + 1 < beamDepth.size() && beamDepth[from + 1] == beamDepth[from]) ++from;
            beamValue = calc::ConvolveWithRangeSpread(beamDepth, beamValue, sigma, from);
            samples.beamDepthUm = beamDepth;
            samples.beamKeVPerUm = beamValue;
            samples.beamSigmaUm = sigma;
        }
    }
    const calc::BraggView view = calc::BraggViewOf(samples);
    double deepest = 0;
    for (const double d : view.depth) deepest = std::max(deepest, d);
    if (view.stop) deepest = std::max(deepest, *view.stop);
    const calc::DepthUnit unit = calc::BraggDepthUnit(deepest, view.mass);
    const auto scaled = [&](const std::vector<double>& a) {
        std::vector<double> out(a);
        for (double& x : out) x *= unit.perUm;
        return out;
    };

    val v = val::object();
    v.set("mass", view.mass);
    v.set("depth_unit", std::string(unit.name));
    v.set("stopping_unit", std::string(view.mass ? "MeV cm\u00b2/g" : "keV/\u00b5m"));
    v.set("depth", Array(scaled(view.depth)));
    v.set("stopping", Array(view.stopping));
    v.set("peak", view.peak);
    v.set("stop", view.stop ? val(*view.stop * unit.perUm) : val::null());
    val spans = val::array();
    for (const calc::BraggLayerSpan& l : view.layers) {
        val span = val::object();
        span.set("title", l.name);
        span.set("front", l.startUm * unit.perUm);
        span.set("back", l.endUm * unit.perUm);
        spans.call<void>("push", span);
    }
    v.set("layers", spans);
    if (!view.beamDepth.empty()) {
        v.set("beam_depth", Array(scaled(view.beamDepth)));
        v.set("beam_stopping", Array(view.beamStopping));
        v.set("beam_sigma", view.beamSigma * unit.perUm);
    }
    // full precision in the curve's own units, for the CSV
    v.set("depth_um", Array(curve->depthUm));
    v.set("stopping_keV_um", Array(curve->stoppingKeVPerUm));
    // what a person reads of it
    const auto at = [&](double d) { return calc::FourFigures(d) + " " + unit.name; };
    if (view.peak >= 0) {
        const auto k = static_cast<std::size_t>(view.peak);
        v.set("peak_text", calc::FourFigures(view.stopping[k]) + " " +
                               (view.mass ? "MeV cm\u00b2/g" : "keV/\u00b5m") + " at " +
                               at(view.depth[k] * unit.perUm));
    }
    if (view.stop) v.set("stop_text", at(*view.stop * unit.perUm));
    if (!view.beamDepth.empty()) v.set("beam_sigma_text", at(view.beamSigma * unit.perUm));
    return v;
}

// One layer typed in the page's boxes: {material, density, thickness}.
calc::Result<calc::Layer> LayerOfPage(const val& box, std::size_t number) {
    const auto text = [&](const char* key) { return StringField(box, key); };
    const std::string material = text("material"), density = text("density"),
                      thickness = text("thickness");
    calc::Result<calc::Layer> layer =
        calc::LayerOfBoxes(PageTables(), {material, density, thickness});
    if (!layer) return calc::Error{"layer " + std::to_string(number) + ": " + layer.error()};
    return layer;
}

// The page's stack: the entry energy as typed in the energy box with the unit chosen beside it,
// and the layers typed in boxes ([{material, density, thickness}], those left empty left out).
// The fields of "through --json", each layer's values as a person reads them ("shown"), the
// notes the command prints under its rows, and the Bragg curve ("bragg", or "bragg_error").
val Stack(const std::string& energyText, const std::string& unitSymbol, val boxes) {
    const calc::Result<calc::Unit> unit = calc::FindUnit(unitSymbol, calc::QuantityKind::Energy);
    if (!unit) return Failure(unit.error());
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantityIn(energyText, calc::QuantityKind::Energy, *unit);
    if (!entry) return Failure(entry.error());
    std::vector<calc::Layer> layers;
    const auto count = boxes["length"].as<std::size_t>();
    for (std::size_t k = 0; k < count; ++k) {
        calc::Result<calc::Layer> layer = LayerOfPage(boxes[k], k + 1);
        if (!layer) return Failure(layer.error());
        layers.push_back(*layer);
    }
    if (layers.empty()) return Failure("no layers");
    const calc::Result<StackRun> run = RunStack(calc::InBase(*entry), std::move(layers));
    if (!run) return Failure(run.error());
    val out = ThroughFields(*run);

    // Each layer as the page shows it.
    const val list = out["layers"];
    std::string stopText;
    for (const calc::LayerOutcome& o : run->evaluated.layers) {
        const std::optional<double> rho = o.layer.table->density();
        val shown = val::object();
        shown.set("thickness", LengthShown(o.layer.massThickness, std::nullopt, rho));
        if (o.pass.stopped) {
            stopText = LengthShown(o.pass.stopDepth, o.stopDepthSigma, rho);
            shown.set("stops", stopText);
        }
        list[o.number - 1].set("shown", shown);
    }
    // The notes, in the order the command prints them.
    const calc::StackSummary& summary = run->evaluated.summary;
    val notes = val::array();
    notes.call<void>("push", calc::StackEndSentence(summary, stopText, calc::units::MeV));
    if (const std::string n = calc::NoStackStragglingSentence(summary); !n.empty())
        notes.call<void>("push", n);
    for (const calc::LayerOutcome& o : run->evaluated.layers)
        if (o.regime && o.regime->regime != calc::StragglingRegime::Gaussian)
            notes.call<void>("push", calc::RegimeNote(*o.regime, o.number));
    if (!summary.rangeTailNote.empty()) notes.call<void>("push", summary.rangeTailNote);
    notes.call<void>("push", calc::StackMethodSentence());
    out.set("notes", notes);

    const val bragg = BraggOf(*run);
    if (bragg["error"].isUndefined()) {
        out.set("bragg", bragg);
    } else {
        out.set("bragg_error", bragg["error"]);
    }
    return out;
}

}  // namespace
}  // namespace alpharange::web

EMSCRIPTEN_BINDINGS(alpharange_stack) {
    using namespace alpharange::web;
    emscripten::function("through", &Through);
    emscripten::function("stack", &Stack);
}
