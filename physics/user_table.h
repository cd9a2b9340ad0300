// The table of a material a user describes, as every tool writes it.
#pragma once

#include <string>

#include "data/material_table.h"
#include "physics/material_description.h"

namespace alpharange::physics {

struct UserTable {
    MaterialTableData rows;
    // The whole file, or why the model gives no usable table, e.g. "row 12: ...".
    Result<std::string> text = Error{"not computed"};
};

// Computes the rows of m from its composition and formats the file: the method note of its
// phase on line 1 and the composition note (mean excitation energy's source, expected error)
// on line 5.
UserTable ComputeUserTable(const DescribedMaterial& m);

}  // namespace alpharange::physics
