// Energies by element that a run is asked for in place of the defaults, as every front end takes
// them: element symbols and energies in eV ("Si=15,C=28" on a command line, {"Si": 15} in
// Python), each element once, each energy within its domain. The threshold displacement energies
// (damage.h) are 1 to 1000 eV; the surface binding energies of the cascades (cascade.h) 0.01 to
// 100 eV.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "calc/result.h"

namespace alpharange::transport {

// eV, by atomic number.
using ElementEnergies = std::map<int, double>;
using DisplacementEnergies = ElementEnergies;

// What an energy is called in a refusal, its domain (eV) and an example entry.
struct ElementEnergyKind {
    std::string_view what;  // "the displacement energy"
    double minEv, maxEv;
    std::string_view example;  // "Si=21"
};
inline constexpr ElementEnergyKind DisplacementKind{"the displacement energy", 1, 1000, "Si=21"};
inline constexpr ElementEnergyKind SurfaceBindingKind{"the surface binding energy", 0.01, 100,
                                                      "W=8.9"};

// Adds symbol's energy to energies; refused (energies unchanged) for a symbol that names no
// element ("Xx is not an element"), an element given twice, or an energy outside the domain
// ("Si: the displacement energy 2000 eV is outside 1 to 1000 eV").
calc::Result<void> AddElementEnergy(ElementEnergies& energies, std::string_view symbol, double ev,
                                    const ElementEnergyKind& kind);
inline calc::Result<void> AddDisplacementEnergy(DisplacementEnergies& energies,
                                                std::string_view symbol, double ev) {
    return AddElementEnergy(energies, symbol, ev, DisplacementKind);
}

// "Si=15,C=28" read; refused with the reason, naming the entry.
calc::Result<ElementEnergies> ReadElementEnergies(std::string_view text,
                                                  const ElementEnergyKind& kind);
inline calc::Result<DisplacementEnergies> ReadDisplacementEnergies(std::string_view text) {
    return ReadElementEnergies(text, DisplacementKind);
}

// The defaults as --help and the documents list them: "Be 31, C 31, ..., Pb 25; 25 eV for every
// other element".
std::string DefaultDisplacementEnergiesText();

}  // namespace alpharange::transport
