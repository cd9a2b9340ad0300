// The chemical elements hydrogen to uranium: symbol, standard atomic weight and the mean
// excitation energy of the element (the recommended values of the stopping-power literature: of
// the gas for H, N, O, F, Cl and the noble gases, of graphite for carbon, of the solid otherwise).
#pragma once

#include <optional>
#include <string_view>

namespace alpharange::physics {

inline constexpr int MaxAtomicNumber = 92;

struct ElementData {
    int z;
    std::string_view symbol;
    double atomicWeight;          // g/mol
    double meanExcitationEnergy;  // eV
};

// The element of atomic number z (1..92); throws std::out_of_range otherwise.
const ElementData& Element(int z);

// The atomic number of a symbol such as "Fe" (case as written: "Fe", not "FE").
std::optional<int> AtomicNumberOf(std::string_view symbol);

}  // namespace alpharange::physics
