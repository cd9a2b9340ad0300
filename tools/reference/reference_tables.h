// Reading the published helium-ion tables that the fit and the accuracy report compare with:
// DIR/<key>.csv, a header line and 122 lines
// "energy,electronic,nuclear,total,csda,projected,detour".
#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/material_table.h"

namespace alpharange::tools {

struct ReferenceTable {
    MaterialTableData rows{};  // row texts empty
    std::string error;         // "" when read
};

ReferenceTable ReadReferenceTable(const std::string& dir, const std::string& key);

}  // namespace alpharange::tools
