// A layer's material typed as a formula with its density ("HfO2@9.68") where no table has that
// name: the table the model computes from the composition, as alpharange-tables makes it
// (physics/user_table.h: Bragg's sum of the element curves with the binding and phase correction,
// the mean excitation energy by Bragg's rule), held by the workspace.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "calc/result.h"
#include "calc/workspace.h"

namespace alpharange::ion_beam {

// The table of formula at density (g/cm3); formula may also be weight fractions
// ("Si:0.4674,O:0.5326"), as a composition is typed. None when it is neither (the caller's
// refusal of the name stands), the model's refusal when it gives no usable table.
std::optional<calc::Result<std::shared_ptr<const calc::LoadedTable>>> FormulaTable(
    calc::Workspace& tables, std::string_view formula, double density);

// Whether name reads as a formula, so that a refusal of it as a table's name can say how to give
// it as one.
bool ReadsAsFormula(std::string_view name);

}  // namespace alpharange::ion_beam
