// The words of an experiment as every front end takes them: the ion, the geometry and the
// screening by name, and the fluence from a collected charge.
#pragma once

#include <string_view>

#include "calc/result.h"
#include "ion_beam/cross_section.h"
#include "ion_beam/kinematics.h"

namespace alpharange::ion_beam {

// "he4" or "he3": the mass number.
calc::Result<int> IonNamed(std::string_view name);
// "ibm", "cornell" or "general".
calc::Result<Geometry> GeometryNamed(std::string_view name);
const char* GeometryName(Geometry geometry);
// "andersen", "lecuyer" or "none".
calc::Result<Screening> ScreeningNamed(std::string_view name);
const char* ScreeningName(Screening screening);

// The ions of a charge of microCoulombs collected at charge state 1 (He+) or 2 (He++); refuses a
// charge that is not finite and above 0, and another charge state.
calc::Result<double> IonsOfCharge(double microCoulombs, int chargeState);

}  // namespace alpharange::ion_beam
