// The energy lookup: total stopping power at a typed kinetic energy, by log-log interpolation.
#pragma once

#include <string>

#include "data/material_table.h"

namespace alpharange {

inline constexpr double MinLookupEnergy = 0.001;  // MeV, accepted
inline constexpr double MaxLookupEnergy = 10000;  // MeV, accepted

// Why a lookup gave no value.
enum class LookupRefusal {
    None,        // not refused
    OutOfRange,  // outside MinLookupEnergy to MaxLookupEnergy, or above the table's last row
    NoValue,     // inside the range, but the line through the rows gives no positive finite value
};

struct LookupResult {
    bool InRange = false;
    double EnteredEnergy = 0;
    double TotalPower = 0;       // set only when InRange
    std::string EnergyText;      // set only when InRange
    std::string TotalPowerText;  // set only when InRange
    LookupRefusal Refusal = LookupRefusal::None;
};

// The total stopping power of table at the energy text types; writes nothing. Besides energies
// outside MinLookupEnergy to MaxLookupEnergy, it refuses (InRange false) an energy above
// Energy(122), where the table has no row to interpolate to, and a result that is not a
// finite positive double (Refusal NoValue); below Energy(1) the line through rows 1 and 2 is
// extended.
LookupResult LookupStoppingPower(const MaterialTableData& table, const std::string& text);

}  // namespace alpharange
