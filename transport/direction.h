// A direction of flight and its turn through a polar angle at an azimuth, shared by the ion and
// the recoils of its cascade.
#pragma once

#include <cmath>

#include "transport/azimuth.h"

namespace alpharange::transport {

struct Direction {
    double u, v, w;  // direction cosines; w along the depth
};

// Turns d by the polar angle psi (given as its cosine and sine) at azimuth a. The result is
// brought back to unit length by one Newton step of 1 / sqrt (rounding moves it by 1e-16 only).
inline void Deflect(Direction& d, double cosPsi, double sinPsi, Azimuth a) {
    const double s2 = 1 - d.w * d.w;
    Direction n;
    if (s2 < 1e-20) {
        n = {sinPsi * a.cosPhi, sinPsi * a.sinPhi, (d.w > 0 ? 1 : -1) * cosPsi};
    } else {
        const double s = std::sqrt(s2), k = sinPsi / s;
        n.u = d.u * cosPsi + k * (d.u * d.w * a.cosPhi - d.v * a.sinPhi);
        n.v = d.v * cosPsi + k * (d.v * d.w * a.cosPhi + d.u * a.sinPhi);
        n.w = d.w * cosPsi - s * sinPsi * a.cosPhi;
    }
    const double norm = 1.5 - 0.5 * (n.u * n.u + n.v * n.v + n.w * n.w);
    d = {n.u * norm, n.v * norm, n.w * norm};
}

}  // namespace alpharange::transport
