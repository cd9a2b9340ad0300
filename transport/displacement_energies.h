// The threshold displacement energies a run is asked for in place of the defaults (damage.h), as
// every front end takes them: element symbols and energies in eV ("Si=15,C=28" on a command line,
// {"Si": 15} in Python), each element once, each energy from 1 to 1000 eV.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "calc/result.h"

namespace alpharange::transport {

// eV, by atomic number.
using DisplacementEnergies = std::map<int, double>;

// Adds symbol's energy to energies; refused (energies unchanged) for a symbol that names no
// element ("Xx is not an element"), an element given twice, or an energy outside 1 to 1000 eV.
calc::Result<void> AddDisplacementEnergy(DisplacementEnergies& energies, std::string_view symbol,
                                         double ev);

// "Si=15,C=28" read; refused with the reason, naming the entry.
calc::Result<DisplacementEnergies> ReadDisplacementEnergies(std::string_view text);

// The defaults as --help and the documents list them: "Be 31, C 31, ..., Pb 25; 25 eV for every
// other element".
std::string DefaultDisplacementEnergiesText();

}  // namespace alpharange::transport
