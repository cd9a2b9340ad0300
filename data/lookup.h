// The energy lookup: total stopping power at a typed kinetic energy, by log-log interpolation.
#pragma once

#include <string>

#include "data/material_table.h"

namespace alpharange {

inline constexpr double MinLookupEnergy = 0.001;  // MeV, accepted
inline constexpr double MaxLookupEnergy = 10000;  // MeV, accepted

struct LookupResult {
    bool InRange = false;
    double EnteredEnergy = 0;
    double TotalPower = 0;       // set only when InRange
    std::string EnergyText;      // set only when InRange
    std::string TotalPowerText;  // set only when InRange
};

// Reads Module1::Energy and Module1::StoppingPower[3]; writes nothing. Besides energies
// outside MinLookupEnergy to MaxLookupEnergy, it refuses (InRange false) an energy above
// Energy(122), where the table has no row to interpolate to, and a result that is not a
// finite positive double; below Energy(1) the line through rows 1 and 2 is extended.
LookupResult LookupStoppingPower(const std::string& text);

// The same lookup over any table.
LookupResult LookupStoppingPower(const MaterialTableData& table, const std::string& text);

}  // namespace alpharange
