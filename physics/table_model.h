// One material's table: the 122 rows of stopping powers and ranges on the energy grid.
#pragma once

#include <array>

#include "physics/electronic_model.h"
#include "physics/energy_grid.h"
#include "physics/material.h"

namespace alpharange::physics {

struct TableRow {
    double energy;      // MeV
    double electronic;  // MeV cm2/g
    double nuclear;     // MeV cm2/g
    double total;       // MeV cm2/g
    double csda;        // g/cm2
    double projected;   // g/cm2
    double detour;      // projected / CSDA
};

using MaterialRows = std::array<TableRow, GridSize>;

MaterialRows ComputeTable(const Material& m,
                          ParameterSource source = ParameterSource::OwnFitWhereAvailable);
MaterialRows ComputeTable(const Material& m, const ElectronicModel& model);

}  // namespace alpharange::physics
