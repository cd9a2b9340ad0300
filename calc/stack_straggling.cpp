#include "calc/stack_straggling.h"

#include <cmath>

namespace alpharange::calc {

// Eqs. (4) and (6) of docs/straggling.md.
LayerSpread SpreadPass::Next(const LayerResult& r, const Straggling* straggling) {
    LayerSpread spread;
    if (ended_ || !r.reached || !straggling) {
        ended_ = true;
        return spread;
    }
    const Straggling& s = *straggling;
    if (r.stopped) {
        const double stopping = s.StoppingMeVCm2PerG(r.energyIn);
        spread.stopDepthSigma =
            std::sqrt(s.RangeVarianceG2PerCm4(r.energyIn) + variance_ / (stopping * stopping));
        ended_ = true;
        return spread;
    }
    variance_ = s.ExitVarianceMeV2(r.energyIn, variance_, r.energyOut);
    spread.energyOutSigma = std::sqrt(variance_);
    return spread;
}

std::vector<LayerSpread> StackSpread(std::span<const LayerResult> results,
                                     std::span<const Straggling* const> stragglings,
                                     double entrySigmaMeV) {
    std::vector<LayerSpread> spreads(results.size());
    SpreadPass pass(entrySigmaMeV);
    for (std::size_t k = 0; k < results.size(); ++k)
        spreads[k] = pass.Next(results[k], k < stragglings.size() ? stragglings[k] : nullptr);
    return spreads;
}

}  // namespace alpharange::calc
