// A material as a user describes it (a formula or weight fractions, density, mean excitation
// energy, phase, title), checked and turned into the model's material: one way for every tool,
// window and module that lets a user describe one.
#pragma once

#include <optional>
#include <string>

#include "data/result.h"
#include "physics/material.h"

namespace alpharange::physics {

struct MaterialDescription {
    std::string formula;            // "H2O", "Ca(OH)2"; or
    std::string fractions;          // "H:0.111894,O:0.888106" (exactly one of the two is given)
    std::optional<double> density;  // g/cm3, above 0; none: missing
    // eV, 10 to 2000; none: the default of mean_excitation.h (Bragg's rule)
    std::optional<double> meanExcitationEnergy;
    bool gas = false;
    std::string title;  // one line of UTF-8, not empty; upper-cased as table titles are
};

// The same as typed, every field text, as the command line and the page take it: an empty
// density is missing, an empty mean excitation energy asks for the rule.
struct TypedMaterial {
    std::string formula;
    std::string fractions;
    std::string density;
    std::string meanExcitationEnergy;
    bool gas = false;
    std::string title;
};

struct DescribedMaterial {
    Material material;                 // a user's material (no catalogue key)
    std::string meanExcitationSource;  // "given" or how the default was obtained
};

// The material, or what is wrong, e.g. "unknown element 'Xx'" or "density \"-1\" must be a
// number above 0 (g/cm3)".
using MaterialResult = Result<DescribedMaterial>;

MaterialResult MaterialFromDescription(const MaterialDescription& description);

// The description typed, its numbers read with the words MaterialFromDescription uses:
// "density \"abc\" must be a number above 0 (g/cm3)", or a piece of advice after a colon
// (hexadecimal, a decimal comma).
Result<MaterialDescription> DescriptionFromText(const TypedMaterial& typed);

}  // namespace alpharange::physics
