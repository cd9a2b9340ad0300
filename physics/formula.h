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

// Weight fractions from a formula with element symbols, counts (above 0, at most 1000000, '.' the
// decimal point: "C8H8.5") and parenthesised groups nested at most 32 deep. A hydrate follows a
// middle dot or '*' with its own multiplier: "CaSO4·2H2O", "CaSO4*2H2O" ('.' cannot separate it:
// "CaSO4.2H2O" reads as 4.2 oxygen atoms). Errors quote the formula to 40 bytes and name the
// character, whole, and its position counted in characters.
CompositionResult ParseFormula(std::string_view formula);

// "Symbol:fraction" pairs separated by commas, each element once; the fractions must add up to 1
// within 1e-4 (they are then scaled to add up to 1 exactly). Ordered by atomic number.
CompositionResult ParseWeightFractions(std::string_view text);

// Adds an element's weight fraction to a composition of weight fractions, whatever states them:
// an element is named once. Gives "" or the reason ("H is given twice").
std::string AddWeightFraction(std::vector<Constituent>& composition, int z, double weight);

}  // namespace alpharange::physics
