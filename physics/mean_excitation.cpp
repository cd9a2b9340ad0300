#include "physics/mean_excitation.h"

#include <cmath>

#include "physics/elements.h"

namespace alpharange::physics {

double BoundAtomMeanExcitationEnergy(int z, Phase phase) {
    const bool gas = phase == Phase::Gas;
    switch (z) {
        case 1:
            return 19.2;
        case 6:
            return gas ? 70.0 : 81.0;
        case 7:
            return 82.0;
        case 8:
            return gas ? 97.0 : 106.0;
        case 9:
            return gas ? Element(z).meanExcitationEnergy : 112.0;
        case 17:
            return gas ? Element(z).meanExcitationEnergy : 180.0;
        default:
            return gas ? Element(z).meanExcitationEnergy : 1.13 * Element(z).meanExcitationEnergy;
    }
}

// Eq. (14) of docs/model.md (Bragg's rule on ln I).
MeanExcitation DefaultMeanExcitationEnergy(const std::vector<Constituent>& composition,
                                           Phase phase) {
    if (composition.size() == 1) {
        return {Element(composition[0].z).meanExcitationEnergy, "the element's own value"};
    }
    double electrons = 0, sum = 0;
    for (const auto& c : composition) {
        const double e = c.weight * c.z / Element(c.z).atomicWeight;
        electrons += e;
        sum += e * std::log(BoundAtomMeanExcitationEnergy(c.z, phase));
    }
    return {std::exp(sum / electrons), std::string("Bragg's rule on ln I with ") +
                                           (phase == Phase::Gas ? "gas-phase" : "condensed-phase") +
                                           " atomic values"};
}

}  // namespace alpharange::physics
