// Line 4 of a table file, which states the material's density: "Density 1.0 g/cm3, mean
// excitation energy 75.0 eV, condensed" (the rest of the line varies between table sets).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace alpharange {

inline constexpr int DensityLine = 4;  // the header line that states the density

// The density in g/cm3 that line states: the word "Density" (any letter case), blanks, a decimal
// number above 0 and finite, blanks, "g/cm3". None for any other line.
std::optional<double> ReadDensityLine(std::string_view line);

// "Density 1.0 g/cm3": the density as the table writer puts it at the front of line 4, in the
// shortest of "%.6g" with a ".0" added to a whole number.
std::string DensityText(double gPerCm3);

}  // namespace alpharange
