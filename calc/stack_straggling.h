// The spread of an ion's energy and stopping depth through a stack of layers, carried beside
// the mean values the stack gives (calc/stack.h): each layer's exit variance is the next one's
// entry variance.
#pragma once

#include <span>
#include <vector>

#include "calc/stack.h"
#include "calc/straggling.h"

namespace alpharange::calc {

// 2 sqrt(2 ln 2): the full width at half maximum of a Gaussian per standard deviation.
inline constexpr double FwhmPerSigma = 2.3548200450309493;

struct LayerSpread {
    double energyOutSigma = 0;  // MeV; 0 when the ion stops in this layer or before
    double stopDepthSigma = 0;  // g/cm2, when it stops in this layer; else 0
};

// The spreads of results (PassStack's, for ions entering the first layer with energy spread
// entrySigmaMeV). stragglings[k] is the straggling over the table of the stack's layer k; both
// spans have one entry per layer. The stop depth's variance is the range variance at the
// layer's entry energy plus the entry energy's variance over S^2 there.
// The same a layer at a time, beside a StackPass: Next gives StackSpread's entry for the layer of
// result r over straggling (none: the layer's composition is not known, and neither this layer
// nor any after it gets a spread).
class SpreadPass {
  public:
    explicit SpreadPass(double entrySigmaMeV = 0) : variance_(entrySigmaMeV * entrySigmaMeV) {}
    LayerSpread Next(const LayerResult& r, const Straggling* straggling);

  private:
    double variance_;     // MeV^2 of the energy entering the next layer
    bool ended_ = false;  // stopped, or a layer without straggling passed
};

std::vector<LayerSpread> StackSpread(std::span<const LayerResult> results,
                                     std::span<const Straggling* const> stragglings,
                                     double entrySigmaMeV = 0);

}  // namespace alpharange::calc
