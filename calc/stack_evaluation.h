// An ion through a stack of layers as every front end shows it: the passage of each layer
// (calc/stack.h), the spread of its energy and stopping depth carried from the first layer up to
// the first whose composition is not known (calc/stack_straggling.h), whether that spread is a
// Gaussian's (calc/straggling_regime.h), and the depths in the stack. Values are in base units
// (MeV, g/cm2, cm): a front end converts them to the units it shows with calc/units.h.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/result.h"
#include "calc/stack.h"
#include "calc/stack_straggling.h"
#include "calc/straggling_cache.h"
#include "calc/straggling_regime.h"

namespace alpharange::calc {

struct LayerOutcome {
    std::size_t number = 0;  // from 1
    Layer layer{};
    LayerResult pass;  // energies in MeV, whether reached and stopped, stop depth in g/cm2
    // From the table's density (none without one), in cm.
    std::optional<double> thicknessCm;
    std::optional<double> stopDepthCm;  // when stopped
    // Depth of the layer's front in the stack, when this layer and every one before it have a
    // density.
    std::optional<double> frontCm;
    // The spread, where known (this layer and every one before it state their composition):
    std::optional<double> energyOutSigma;    // MeV; reached and not stopped
    std::optional<double> stopDepthSigma;    // g/cm2; stopped
    std::optional<double> stopDepthSigmaCm;  // stopped, with a density
    // The stop depth and its spread in micrometres, as every front end shows them (the unit
    // registry's conversion from g/cm2, LengthOf).
    std::optional<double> stopDepthUm, stopDepthSigmaUm;
    std::optional<RegimeCheck> regime;  // reached
    // The layer's straggling, where known and the layer is reached.
    const Straggling* straggling = nullptr;
};

// What the stack comes to once its layers are passed.
struct StackSummary {
    std::size_t layers = 0;              // passed
    std::optional<std::size_t> stopsIn;  // number (from 1) of the layer the ion stops in
    std::optional<double> stopCm;        // depth of the stop in the stack, when known
    double exitEnergy = 0;               // MeV leaving the last layer (0 when it stops)
    std::optional<double> exitSigma;     // MeV, its sigma when known
    // The first layer whose straggling is not known (number from 1), and why.
    std::optional<std::size_t> noStragglingFrom;
    std::string noStragglingWhy;
    // What the spread of the stop depth leaves out (RangeStragglingTailNote), or "".
    std::string rangeTailNote;
};

// The stack a layer at a time, for a stack read as it comes (in bounded memory).
class StackEvaluation {
  public:
    // An ion entering the first layer with energyMeV, of sigma entrySigmaMeV.
    explicit StackEvaluation(double energyMeV, double entrySigmaMeV = 0);

    // The next layer; straggling: the cache of its table (none: its spread cannot be known).
    // Fails as StackPass does. Text is built only for a refusal and the summary's notes.
    Result<LayerOutcome> Next(const Layer& layer, const StragglingCache* straggling);

    const StackSummary& Summary() const { return summary_; }

  private:
    StackPass pass_;
    SpreadPass spread_;
    bool stragglingKnown_ = true;
    bool depthsKnown_ = true;
    double frontCm_ = 0;
    StackSummary summary_;
};

struct EvaluatedStack {
    std::vector<LayerOutcome> layers;
    StackSummary summary;
};

// The whole stack; straggling[k] is the cache of layer k's table (a shorter span: none after).
Result<EvaluatedStack> EvaluateStack(double energyMeV, std::span<const Layer> layers,
                                     std::span<const StragglingCache* const> straggling,
                                     double entrySigmaMeV = 0);

}  // namespace alpharange::calc
