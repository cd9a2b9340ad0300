// The 122 kinetic energies of every table, 0.001 MeV to 1000 MeV.
#pragma once

#include <array>

#include "data/material_table.h"

namespace alpharange::physics {

// Ascending energies in MeV: 1, 1.5, 2, 2.5, 3, 4, ..., 9 keV, then from 10 keV on
// 1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3, 3.5, ..., 9.5 times each decade, ending at 1000 MeV.
const std::array<double, TableRows>& EnergyGrid();  // row i at index i - 1

}  // namespace alpharange::physics
