#include "calc/stack_evaluation.h"

#include "calc/quantity.h"
#include "calc/units.h"

namespace alpharange::calc {

StackEvaluation::StackEvaluation(double energyMeV, double entrySigmaMeV)
    : pass_(energyMeV), spread_(entrySigmaMeV) {
    summary_.exitEnergy = energyMeV;
}

Result<LayerOutcome> StackEvaluation::Next(const Layer& layer, const StragglingCache* straggling) {
    Result<LayerResult> passed = pass_.Next(layer);
    if (!passed) return Error{passed.error()};
    LayerOutcome o;
    o.number = ++summary_.layers;
    o.layer = layer;
    o.pass = *passed;
    const LayerResult& r = o.pass;
    const Table& t = *layer.table;

    const std::optional<double> rho = t.density();
    if (rho) {
        o.thicknessCm = layer.massThickness / *rho;
        if (r.stopped) {
            o.stopDepthCm = r.stopDepth / *rho;
            o.stopDepthUm = LengthOf(r.stopDepth, *rho, units::Micrometre);
        }
    }
    depthsKnown_ = depthsKnown_ && rho;
    if (depthsKnown_) {
        o.frontCm = frontCm_;
        frontCm_ += *o.thicknessCm;
    }

    // Straggling over the layers up to the first whose composition is not known.
    const Straggling* s = nullptr;
    if (stragglingKnown_) {
        const Result<Straggling>* built = straggling ? &straggling->Of(t) : nullptr;
        if (built && *built) {
            s = &built->value();
        } else {
            stragglingKnown_ = false;
            summary_.noStragglingFrom = o.number;
            summary_.noStragglingWhy = built ? built->error() : "its composition is not known";
        }
    }
    const LayerSpread sp = spread_.Next(r, s);
    if (s && r.reached) {
        o.straggling = s;
        o.regime = LayerStragglingRegime(*s, layer.massThickness, r, sp.energyOutSigma);
        if (r.stopped) {
            o.stopDepthSigma = sp.stopDepthSigma;
            if (rho) {
                o.stopDepthSigmaCm = sp.stopDepthSigma / *rho;
                o.stopDepthSigmaUm = LengthOf(sp.stopDepthSigma, *rho, units::Micrometre);
            }
        } else {
            o.energyOutSigma = sp.energyOutSigma;
        }
    }

    if (r.stopped) {
        summary_.stopsIn = o.number;
        if (o.frontCm) summary_.stopCm = *o.frontCm + *o.stopDepthCm;
        if (s) summary_.rangeTailNote = RangeStragglingTailNote(t, *s);
    }
    summary_.exitEnergy = r.energyOut;
    summary_.exitSigma = o.energyOutSigma;
    return o;
}

Result<EvaluatedStack> EvaluateStack(double energyMeV, std::span<const Layer> layers,
                                     std::span<const StragglingCache* const> straggling,
                                     double entrySigmaMeV) {
    EvaluatedStack out;
    out.layers.reserve(layers.size());
    StackEvaluation evaluation(energyMeV, entrySigmaMeV);
    for (std::size_t k = 0; k < layers.size(); ++k) {
        Result<LayerOutcome> o =
            evaluation.Next(layers[k], k < straggling.size() ? straggling[k] : nullptr);
        if (!o) return Error{o.error()};
        out.layers.push_back(std::move(o).value());
    }
    out.summary = evaluation.Summary();
    return out;
}

}  // namespace alpharange::calc
