// The chemical elements hydrogen to uranium: symbol and standard atomic weight.
#pragma once

#include <optional>
#include <string_view>

namespace alpharange::physics {

inline constexpr int MaxAtomicNumber = 92;

struct ElementData {
    int z;
    std::string_view symbol;
    double atomicWeight;  // g/mol
};

// The element of atomic number z (1..92); throws std::out_of_range otherwise.
const ElementData& Element(int z);

// The atomic number of a symbol such as "Fe" (case as written: "Fe", not "FE").
std::optional<int> AtomicNumberOf(std::string_view symbol);

}  // namespace alpharange::physics
