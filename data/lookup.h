// The energy lookup: total stopping power at a typed kinetic energy, by log-log interpolation.
#pragma once

#include <string>

namespace alpharange {

inline constexpr double MinLookupEnergy = 0.001;   // MeV, accepted
inline constexpr double MaxLookupEnergy = 10000;   // MeV, accepted

struct LookupResult {
    bool InRange = false;
    double EnteredEnergy = 0;
    double TotalPower = 0;        // set only when InRange
    std::string EnergyText;       // set only when InRange
    std::string TotalPowerText;   // set only when InRange
};

// Reads Module1::Energy and Module1::StoppingPower[3]; writes nothing.
LookupResult LookupStoppingPower(const std::string& text);

}  // namespace alpharange
