// Compositions a user types: a chemical formula ("H2O", "C2H4", "Ca(OH)2", "C8H8.5") or
// weight fractions ("H:0.111894,O:0.888106").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "physics/material.h"

namespace alpharange::physics {

struct CompositionResult {
    std::vector<Constituent> composition;  // by weight, adding up to 1, one entry per element
    std::string error;                     // "" on success
};

// Weight fractions from a formula with element symbols, counts and parenthesised groups.
CompositionResult ParseFormula(std::string_view formula);

// "Symbol:fraction" pairs separated by commas; the fractions must add up to 1 within 1e-4
// (they are then scaled to add up to 1 exactly).
CompositionResult ParseWeightFractions(std::string_view text);

}  // namespace alpharange::physics
