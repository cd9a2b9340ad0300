// A material as a user describes it (a formula or weight fractions, density, mean excitation
// energy, phase, title), checked and turned into the model's material: one way for every tool,
// window and module that lets a user describe one.
#pragma once

#include <limits>
#include <string>

#include "data/result.h"
#include "physics/material.h"

namespace alpharange::physics {

struct MaterialDescription {
    std::string formula;    // "H2O", "Ca(OH)2"; or
    std::string fractions;  // "H:0.111894,O:0.888106" (exactly one of the two is given)
    double density = std::numeric_limits<double>::quiet_NaN();               // g/cm3, above 0
    double meanExcitationEnergy = std::numeric_limits<double>::quiet_NaN();  // eV, 10 to 2000
    // when meanExcitationEnergy is not given: the default of mean_excitation.h
    bool meanExcitationByRule = false;
    bool gas = false;
    std::string title;  // one line, not empty; upper-cased as table titles are
};

struct DescribedMaterial {
    Material material;                 // a user's material (no catalogue key)
    std::string meanExcitationSource;  // "given" or how the default was obtained
};

// The material, or what is wrong, e.g. "unknown element 'Xx'" or "density \"-1\" must be a
// number above 0 (g/cm3)".
using MaterialResult = Result<DescribedMaterial>;

MaterialResult MaterialFromDescription(const MaterialDescription& description);

}  // namespace alpharange::physics
