// One binary collision of the ion with a target atom: the energy it gives the atom and the angle
// it is turned through. The history calls this at every collision and the tests integrate it over
// u, so that the mean loss they check is the very mapping the ions follow.
#pragma once

#include "transport/direction.h"
#include "transport/scattering_angle.h"
#include "transport/target.h"

namespace alpharange::transport {

struct Collision {
    double transfer;  // MeV given to the atom, at most the ion's energy
    double cosPsi;    // the ion's deflection in the laboratory
    double sinPsi;
    // sin and cos of half the centre-of-mass angle: the cosine and sine of the struck atom's
    // angle from the ion's direction, on the other side of it
    double sinHalf, cosHalf;
};

// The collision of an ion of e MeV with atom el at the impact parameter p = pMaxCm sqrt(u), that
// is drawn uniformly in area up to pMaxCm for u uniform in (0, 1).
Collision Collide(const ScatteringAngle& angles, const TargetElement& el, double e, double pMaxCm,
                  double u);

// The directions after collision c of an atom moving along d, turned at azimuth a: its own, and
// the struck atom's, on the other side of its path (azimuth a + pi).
struct Directions {
    Direction striker, struck;
};
Directions AfterCollision(const Direction& d, const Collision& c, Azimuth a);

}  // namespace alpharange::transport
