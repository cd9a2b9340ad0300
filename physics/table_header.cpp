// The header of a material's table file.
#include "physics/table_header.h"

#include <cstdio>

#include "physics/elements.h"

namespace alpharange::physics {

TableHeader HeaderFor(const Material& m, std::string_view method) {
    TableHeader h;
    h.method = method;
    h.title = m.title;
    for (const auto& c : m.composition) {
        char weight[32];
        std::snprintf(weight, sizeof weight, "%.6f", c.weight);
        h.composition += ' ';
        h.composition += Element(c.z).symbol;
        h.composition += ' ';
        h.composition += weight;
    }
    h.density = m.density;
    h.meanExcitationEnergy = m.meanExcitationEnergy;
    h.gas = m.phase == Phase::Gas;
    return h;
}

std::string MethodNote(bool ownFit) {
    return std::string(
               "Bethe stopping for z=2 with shell, Barkas, Bloch and density-effect "
               "corrections; low-energy form ") +
           (ownFit ? "fitted to this material" : "from element parameters (Bragg additivity)") +
           "; universal-potential nuclear stopping; CSDA range; Lewis projected range";
}

}  // namespace alpharange::physics
