// A layer's material as typed: "air@0.0009", a material with the density it has there (g/cm3).
#pragma once

#include <optional>
#include <string>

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

}  // namespace alpharange::calc
