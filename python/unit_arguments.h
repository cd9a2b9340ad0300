// Units and quantities given to the module as text, on the command's rules and with its messages.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

#include "calc/quantity.h"
#include "calc/units.h"

namespace alpharange::python {

// The unit text names ("keV/um", "mg/cm2", "MeV/u"), of kind; raises ValueError with the
// command's message (which lists the known units) otherwise.
calc::Unit UnitOf(std::string_view text, calc::QuantityKind kind);

// A quantity typed as text ("12 um", "5.3 MeV", "1.2 mg/cm2"); a bare number is an energy in MeV
// and is refused for a thickness. Raises ValueError with the command's message.
calc::Quantity QuantityOf(std::string_view text, calc::QuantityKind kind);

}  // namespace alpharange::python
