// The mean excitation energy of a material a user describes without giving one: Bragg's rule on
// ln I, electron-weighted over the constituents, with the values of atoms bound in compounds
// (H 19.2, C 81, N 82, O 106, F 112, Cl 180 eV and 1.13 times the element's own value for the
// other elements in condensed compounds; H 19.2, C 70, N 82, O 97 eV and the element's own value
// for the others in gases), the standard rule of the stopping-power literature. A single element
// takes its own value.
#pragma once

#include <string>
#include <vector>

#include "physics/material.h"

namespace alpharange::physics {

struct MeanExcitation {
    double value;     // eV
    std::string how;  // e.g. "Bragg's rule on ln I, condensed-phase atomic values"
};

// The rule's value for one atom of element z in a material of the given phase (eV).
double BoundAtomMeanExcitationEnergy(int z, Phase phase);

// composition by weight, adding up to 1.
MeanExcitation DefaultMeanExcitationEnergy(const std::vector<Constituent>& composition,
                                           Phase phase);

}  // namespace alpharange::physics
