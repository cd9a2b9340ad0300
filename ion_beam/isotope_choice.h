// A layer that fixes the isotope of some of its elements, typed after its material in square
// brackets: "SiO2[18O]", "silicon dioxide@2.2[18O]", "BN[10B,15N]". An isotope is its mass number
// and symbol ("18O") or the way the spectra name it ("O-18"). The brackets stand after the whole
// material word, density included, so that "@" keeps meaning a density.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"
#include "ion_beam/isotopes.h"

namespace alpharange::ion_beam {

struct IsotopeChoice {
    std::string material;           // the word without the brackets
    std::vector<Isotope> isotopes;  // each fixed isotope, its abundance 1
};

// Splits the brackets off word. A word without a closing bracket at its end is a material as it
// stands. Refuses, quoting the isotope: one that is not a mass number and a symbol, an element
// named twice, an isotope that is not among the stable ones ("'14C': C has the stable isotopes
// 12, 13"), empty brackets.
calc::Result<IsotopeChoice> SplitIsotopes(std::string_view word);

// The natural isotopes of z, or the one fixed among choices.
std::vector<Isotope> IsotopesOf(int z, const std::vector<Isotope>& choices);

}  // namespace alpharange::ion_beam
