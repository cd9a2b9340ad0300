// The page's calls on a stack of layers: the ion through them, as "through --json", and their
// Bragg curve with the beam's. The layers are read and evaluated by the core over the page's
// workspace (calc/layer_tables.h), as alpharange-calc reads them.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "calc/beam_curve.h"
#include "calc/bragg_curve.h"
#include "calc/layer_tables.h"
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
calc::Result<StackRun> RunStack(const std::string& energyText, const std::string& layerLines) {
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantity(energyText, calc::QuantityKind::Energy);
    if (!entry) return entry.failure();
    calc::Result<std::vector<calc::Layer>> parsed = calc::LayersOfLines(PageTables(), layerLines);
    if (!parsed) return parsed.failure();
    StackRun run;
    run.energy = calc::InBase(*entry);
    run.layers = std::move(parsed).value();
    calc::Result<calc::EvaluatedStack> evaluated =
        calc::EvaluateOver(PageTables(), run.energy, run.layers);
    if (!evaluated) return evaluated.failure();
    run.evaluated = std::move(evaluated).value();
    return run;
}

// The ion through the layers, as "through --json".
val Through(const std::string& energyText, const std::string& layerLines) {
    const calc::Result<StackRun> run = RunStack(energyText, layerLines);
    if (!run) return Failure(run.error());
    const calc::EvaluatedStack& evaluated = run->evaluated;

    val out = val::object();
    out.set("energy_MeV", run->energy);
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
    const calc::EvaluatedStack& evaluated = run->evaluated;
    const calc::Result<calc::BraggCurve> curve = calc::BraggCurveOf(run->layers, evaluated);
    if (!curve) return Failure(curve.error());

    val v = val::object();
    v.set("depth_um", Array(curve->depthUm));
    v.set("stopping_keV_um", Array(curve->stoppingKeVPerUm));
    v.set("stop_um", Number(curve->stopUm));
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
            v.set("beam_depth_um", Array(beamDepth));
            v.set("beam_keV_um",
                  Array(calc::ConvolveWithRangeSpread(beamDepth, beamValue, sigma, from)));
            v.set("beam_sigma_um", sigma);
        }
    }
    return v;
}

}  // namespace
}  // namespace alpharange::web

EMSCRIPTEN_BINDINGS(alpharange_stack) {
    using namespace alpharange::web;
    emscripten::function("through", &Through);
    emscripten::function("braggCurve", &BraggCurve);
}
