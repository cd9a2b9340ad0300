// One material's table: the 122 rows of stopping powers and ranges on the energy grid, in the
// program's one table type (row texts left empty).
#pragma once

#include "data/material_table.h"
#include "physics/electronic_model.h"
#include "physics/energy_grid.h"
#include "physics/material.h"

namespace alpharange::physics {

MaterialTableData ComputeTable(const Material& m,
                               ParameterSource source = ParameterSource::OwnFitWhereAvailable);
MaterialTableData ComputeTable(const Material& m, const ElectronicModel& model);

}  // namespace alpharange::physics
