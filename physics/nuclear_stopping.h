// Nuclear (elastic) stopping power and transport cross section of helium ions, from the universal
// screened potential, per element and, by additivity over the fractions by weight, per material.
#pragma once

#include "physics/material.h"

namespace alpharange::physics {

// Universal screening length (cm) for a helium ion on a target atom of atomic number z.
double ScreeningLength(int z);

// The same for any pair of atoms z1 and z2: 0.88534 a0 / (z1^0.23 + z2^0.23).
double UniversalScreeningLength(int z1, int z2);

// Reduced energy of a helium ion of kinetic energy t (MeV) on element z.
double ReducedEnergy(int z, double t);

// An empirical factor on the classical result at high reduced energies, where the published
// tables fall below it (by 1 % at eps = 1e4, 20 % at 1e6); 1 / (1 + c ln^2(1 + eps/eps0)) with
// c and eps0 fitted by alpharange-fit over all element tables.
double HighEnergyNuclearFactor(double eps);

// Nuclear mass stopping power of element z at kinetic energy t (MeV), in MeV cm2/g.
double ElementNuclearStopping(int z, double t);

// Transport cross section per gram of element z at t (MeV), in cm2/g.
double ElementTransportCrossSection(int z, double t);

// The same for a material, summed over its constituents by weight.
double NuclearStopping(const Material& m, double t);
double TransportCrossSection(const Material& m, double t);

}  // namespace alpharange::physics
