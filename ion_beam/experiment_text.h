// The words of an experiment as every front end takes them: the ion, the geometry and the
// screening by name, and the fluence from a collected charge.
#pragma once

#include <string_view>
#include <vector>

#include "calc/result.h"
#include "ion_beam/cross_section.h"
#include "ion_beam/kinematics.h"
#include "ion_beam/spectrum.h"

namespace alpharange::ion_beam {

// "he4" or "he3": the mass number.
calc::Result<int> IonNamed(std::string_view name);
// "ibm", "cornell" or "general".
calc::Result<Geometry> GeometryNamed(std::string_view name);
const char* GeometryName(Geometry geometry);
// "andersen", "lecuyer" or "none".
calc::Result<Screening> ScreeningNamed(std::string_view name);
const char* ScreeningName(Screening screening);

// "Au:12,Si:18": a resolution of its own (keV FWHM) for each element named. Refuses an unknown
// element, one named twice, a resolution that is not a number of at least 0, quoting the item.
calc::Result<std::vector<ElementResolution>> ParseElementResolutions(std::string_view text);

// The ions of a charge of microCoulombs collected at charge state 1 (He+) or 2 (He++); refuses a
// charge that is not finite and above 0, and another charge state.
calc::Result<double> IonsOfCharge(double microCoulombs, int chargeState);

}  // namespace alpharange::ion_beam
