// The loaded table's rows, writable one by one: for data/ and its tests only (scripts/check-layers
// refuses it elsewhere); everyone else reads them through data/material_table.h.
#pragma once

#include "data/material_table.h"

namespace alpharange::Module1::writable {

inline auto& Energy = MaterialTable.Energy;
inline auto& StoppingPower = MaterialTable.StoppingPower;
inline auto& Range = MaterialTable.Range;
inline auto& RowText = MaterialTable.RowText;

}  // namespace alpharange::Module1::writable
