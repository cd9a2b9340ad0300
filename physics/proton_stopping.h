// The electronic stopping of protons in every element at low velocities, from Andersen and
// Ziegler's fit to the proton measurements [AZ77], and the helium stopping it gives at the same
// velocity with the full charge, z^2 S_p: the shape of an element's own low-energy stopping with
// the structure in Z2 that the filling of its outer shells gives, measured with protons. Helium's
// effective charge makes the helium stopping a fraction of z^2 S_p that varies slowly with Z2
// (low_energy_model.h takes it as one of two estimates of the shape).
//
// [AZ77] H. H. Andersen and J. F. Ziegler, Hydrogen Stopping Powers and Ranges in All Elements,
//        vol. 3 of The Stopping and Ranges of Ions in Matter (Pergamon, New York, 1977), table of
//        coefficients A1-A5.
#pragma once

#include "physics/material.h"

namespace alpharange::physics {

// The electronic stopping of protons of keVPerU (keV per u) in element z (1 to 92),
// eV / (1e15 atoms/cm2), by the fit of [AZ77] (meant up to 1000 keV/u).
double ProtonStoppingPerAtom(int z, double keVPerU);

// z^2 S_p at the velocity of helium ions of energy t (MeV) in element (a material of one
// element), MeV cm2/g.
double ProtonScaledStopping(const Material& element, double t);

}  // namespace alpharange::physics
