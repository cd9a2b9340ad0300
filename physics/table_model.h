// One material's table: the 122 rows of stopping powers and ranges on the energy grid, in the
// program's one table type (row texts left empty).
#pragma once

#include <functional>

#include "data/material_table.h"
#include "physics/electronic_model.h"
#include "physics/energy_grid.h"
#include "physics/material.h"

namespace alpharange::physics {

MaterialTableData ComputeTable(const Material& m,
                               ParameterSource source = ParameterSource::OwnFitWhereAvailable);
MaterialTableData ComputeTable(const Material& m, const ElectronicModel& model);
// With the electronic mass stopping power (MeV cm2/g at an energy in MeV) given.
MaterialTableData ComputeTable(const Material& m, const std::function<double(double)>& electronic);

}  // namespace alpharange::physics
