// The energies of a table of values: a range of energies in equal steps (of the energy or of its
// logarithm), or a list typed in one box.
#pragma once

#include <string_view>
#include <vector>

#include "calc/result.h"
#include "calc/units.h"

namespace alpharange::calc {

inline constexpr int MaxSeriesEnergies = 10000;

// count energies (MeV) from first to last, both included, in equal steps of the logarithm when
// logarithmic, else of the energy: 0.1 to 10 MeV in 3 logarithmic steps is 0.1, 1, 10. first and
// last are included exactly. Refuses first or last not above 0 and finite, last not above first,
// and a count outside 2 to MaxSeriesEnergies.
Result<std::vector<double>> EnergySeries(double first, double last, int count, bool logarithmic);

// The energies (MeV) of text: energies separated by commas, semicolons or line ends, each read as
// the energy box reads it (a number alone in chosen, a unit typed wins: ParseQuantityIn). A
// refusal names the energy by its place: "energy 3: '5,3': ...". At most MaxSeriesEnergies.
Result<std::vector<double>> EnergyList(std::string_view text, const Unit& chosen);

}  // namespace alpharange::calc
