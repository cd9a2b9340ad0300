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

// Why line, which begins with the word "Density", states no density ReadDensityLine takes: the
// number's refusal in the words every front end shows ("use a decimal point: 1.2"), "the
// density must be above 0", "no unit g/cm3 after the number" or "write the density without a
// sign". "" for a line that states a
// density, and for one that does not begin with "Density" (it makes no density statement).
std::string DensityLineProblem(std::string_view line);

// "Density 1.0 g/cm3": the density as the table writer puts it at the front of line 4, in the
// shortest of "%.6g" with a ".0" added to a whole number.
std::string DensityText(double gPerCm3);

// The densities the calculations take, in g/cm3: from 1e-100 to 1e100. Every material lies far
// inside (interstellar gas near 1e-24, a neutron star's core near 1e15), and within these bounds
// a range or thickness of any table turned into a length, or a stopping power into one per
// length, stays a finite double in every unit, where a density such as 4.9e-324 (whose
// reciprocal is not finite) would make every length infinite.
inline constexpr double MinDensity = 1e-100;
inline constexpr double MaxDensity = 1e100;

// "" when gPerCm3 is a density the calculations take, else why not, e.g. "density 4.9e-324
// g/cm3: must be from 1e-100 to 1e100" (every way a density arrives gives this message).
std::string DensityRefusal(double gPerCm3);

}  // namespace alpharange
