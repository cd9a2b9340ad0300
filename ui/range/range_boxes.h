// The range window's boxes read as the calculation library takes them: an energy, a thickness
// or a range with the unit of its unit choice, and a density. The rules are the library's
// (calc/quantity.h, calc/material_word.h); this only joins a box's text to its unit choice.
#pragma once

#include <string>
#include <string_view>

#include "calc/quantity.h"
#include "calc/result.h"
#include "calc/table.h"

namespace alpharange {

// An energy box and its unit ("keV", "MeV" or "MeV/u"): the kinetic energy in MeV. The box may
// hold a bare number, taken in unit, or a number with its own unit ("5.3 MeV").
calc::Result<double> ReadEnergy(std::string_view text, std::string_view unit);

// A thickness or range box and its unit ("µm", "mg/cm²", ...): the mass thickness in g/cm2 for
// table. A bare number is taken in unit; a length needs the table's density.
calc::Result<double> ReadThickness(std::string_view text, std::string_view unit,
                                   const calc::Table& table);

// A thickness box and its unit as the quantity typed (a length stays a length).
calc::Result<calc::Quantity> ReadThicknessQuantity(std::string_view text, std::string_view unit);

// A density box: g/cm3, as calc::ReadDensityText takes it, the refusal naming the text.
calc::Result<double> ReadDensity(std::string_view text);

// Whether a thickness or range box holds a length (so that its mass thickness needs a density).
bool IsLength(std::string_view text, std::string_view unit);

}  // namespace alpharange
