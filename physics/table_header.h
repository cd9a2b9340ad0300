// The header of a material's table file, as the model states it.
#pragma once

#include <string>
#include <string_view>

#include "data/table_writer.h"
#include "physics/material.h"

namespace alpharange::physics {

// The header lines for m: its title, composition by weight, density, mean excitation energy and
// phase. method is the part of line 1 after "Computed by AlphaRange, helium ions: ".
TableHeader HeaderFor(const Material& m, std::string_view method);

// The method note of line 1 for a material computed with its own fitted parameters or from
// element parameters.
std::string MethodNote(bool ownFit);

}  // namespace alpharange::physics
