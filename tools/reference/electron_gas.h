// The slow-ion stopping of helium ions in an element's valence electrons treated as a free
// electron gas: a form the estimate of an element without a table was compared with
// (validation.h), not the one it uses.
//
// A slow ion in an electron gas of density n = 3 / (4 pi r_s^3) (atomic units) loses energy in
// proportion to its velocity v; in linear response [Ri59], with the friction of the gas [FR77],
//     -dE/dx = (2 z^2 v / (3 pi)) [ln(1 + pi / (a r_s)) - 1 / (1 + a r_s / pi)],
//     a = (4 / (9 pi))^(1/3)                                                     (atomic units),
// which through r_s and the valence count carries the filling of the outer shells.
#pragma once

#include "physics/material.h"

namespace alpharange::tools {

// The electrons of element z (1..92) in its outermost s and p shells: from the order of filling
// (n + l, then n), with the ground states that move an s electron into the d shell (Cr, Cu, Nb,
// Mo, Ru, Rh, Ag, Pt, Au) counted with one, and Pd, which keeps none, with one as its
// neighbours.
int ValenceElectrons(int z);

// The Wigner-Seitz radius r_s (bohr) of the valence electrons of element z at its own density
// (element_density.h).
double WignerSeitzRadius(int z);

// The velocity-proportional stopping of helium ions of energy t (MeV) in that gas, MeV cm2/g.
double ElectronGasStopping(int z, double t);

// The gas combined with Bethe's logarithm as physics/low_energy_model.h combines its slow-ion
// stopping.
double ElectronGasModelStopping(const physics::Material& element, double t);

}  // namespace alpharange::tools
