// The 74 materials of the bundled table set: 26 elements (folder qe) and 48 compounds and
// mixtures (folder qec).
#pragma once

#include <string_view>
#include <vector>

#include "physics/material.h"

namespace alpharange::physics {

// Elements first, by atomic number, then compounds and mixtures by key.
const std::vector<Material>& MaterialCatalogue();

// The catalogue material with this key, or nullptr.
const Material* FindCatalogueMaterial(std::string_view key);

}  // namespace alpharange::physics
