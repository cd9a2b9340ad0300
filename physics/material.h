// A material as the model sees it: composition by weight, density, mean excitation energy, phase.
#pragma once

#include <string>
#include <vector>

namespace alpharange::physics {

enum class Phase { Condensed, Gas };

struct Constituent {
    int z;          // atomic number
    double weight;  // fraction by weight
};

struct Material {
    std::string key;       // short identifier, e.g. "water_liquid"; "" for a user's material
    std::string title;     // line 2 of the table file, upper case
    std::string fileName;  // e.g. "Water, liquid.qec" or "08-O.qe"
    bool isElement = false;
    std::vector<Constituent> composition;  // fractions by weight, adding up to 1
    double density = 1.0;                  // g/cm3
    double meanExcitationEnergy = 75.0;    // eV
    Phase phase = Phase::Condensed;
};

// Sum over constituents of w Z / A, in mol/g.
double ElectronsPerGram(const Material& m);

}  // namespace alpharange::physics
