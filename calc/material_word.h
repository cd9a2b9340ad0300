// A layer's material as typed: "air@0.0009", a material with the density it has there (g/cm3).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/result.h"

namespace alpharange::calc {

struct MaterialWord {
    std::string name;
    std::optional<double> density;
    std::string error;  // "" unless the density after '@' cannot be used
};

// Splits word at its last '@'. A word whose '@' is not followed by a number is a name as it stands
// (an '@' in a name or a path); a number that is not a density above 0 is refused, with the words
// every front end shows for a decimal comma or a hexadecimal number.
MaterialWord SplitMaterialDensity(const std::string& word);

// A density typed on its own (an argument, a box, a field): g/cm3, from MinDensity to MaxDensity
// (data/density_line.h), the rule Table::SetDensity applies. The refusal is the reason alone, for
// the front end to put after what it names the text by ("--density '0': ..."): "give the density
// in g/cm3, a number above 0", the number grammar's words for a decimal comma or a hexadecimal
// number, or DensityRefusal's words.
Result<double> ReadDensityText(std::string_view text);

}  // namespace alpharange::calc
