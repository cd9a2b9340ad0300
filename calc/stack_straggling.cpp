#include "calc/stack_straggling.h"

#include <cmath>

namespace alpharange::calc {

std::vector<LayerSpread> StackSpread(std::span<const LayerResult> results,
                                     std::span<const Straggling* const> stragglings,
                                     double entrySigmaMeV) {
    std::vector<LayerSpread> spreads(results.size());
    double variance = entrySigmaMeV * entrySigmaMeV;
    for (std::size_t k = 0; k < results.size() && k < stragglings.size(); ++k) {
        const LayerResult& r = results[k];
        if (!r.reached) break;
        const Straggling& s = *stragglings[k];
        if (r.stopped) {
            const double stopping = s.StoppingMeVCm2PerG(r.energyIn);
            spreads[k].stopDepthSigma =
                std::sqrt(s.RangeVarianceG2PerCm4(r.energyIn) + variance / (stopping * stopping));
            break;
        }
        variance = s.ExitVarianceMeV2(r.energyIn, variance, r.energyOut);
        spreads[k].energyOutSigma = std::sqrt(variance);
    }
    return spreads;
}

}  // namespace alpharange::calc
