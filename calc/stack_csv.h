// A stack's layers as CSV, as alpharange-calc through --csv writes them and the range window
// saves them: one row a layer, every number in its shortest exact form.
#pragma once

#include <string>
#include <string_view>

#include "calc/stack_evaluation.h"
#include "calc/table.h"

namespace alpharange::calc {

// The header line, with its line end.
inline constexpr std::string_view StackCsvHeader =
    "layer,material,file,thickness_g_cm2,energy_in_MeV,energy_out_MeV,energy_deposited_MeV,"
    "stopped,stop_depth_um,energy_out_sigma_MeV,stop_depth_sigma_um,straggling_regime\n";

// The material's two fields of a row (its title and its file), without commas around them.
std::string StackCsvMaterial(const Table& table);

// The row of o, its material's fields as StackCsvMaterial gives them, with its line end. Every
// number of o must be finite (the command refuses the row otherwise).
std::string StackCsvRow(const LayerOutcome& o, const std::string& material);

}  // namespace alpharange::calc
