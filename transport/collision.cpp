#include "transport/collision.h"

#include <algorithm>
#include <cmath>

namespace alpharange::transport {

// Eqs. (1) and (2) of docs/transport.md.
Collision Collide(const ScatteringAngle& angles, const TargetElement& el, double e, double pMaxCm,
                  double u) {
    const double b = pMaxCm * std::sqrt(u) / el.screeningCm;
    const double theta = angles.CentreOfMass(el.epsPerMeV * e, b);
    const double s = std::sin(0.5 * theta), c = std::sqrt(std::max(0.0, 1 - s * s));
    const double transfer = std::min(e, el.gamma * e * s * s);
    // the laboratory angle: tan psi = sin theta / (cos theta + M1 / M2)
    const double sinT = 2 * s * c, cosT = 1 - 2 * s * s + el.massRatio;
    const double r2 = sinT * sinT + cosT * cosT;
    if (r2 == 0) return {transfer, 0, 1, s, c};
    const double inverse = 1 / std::sqrt(r2);
    return {transfer, cosT * inverse, sinT * inverse, s, c};
}

Directions AfterCollision(const Direction& d, const Collision& c, Azimuth a) {
    Directions after{d, d};
    Deflect(after.striker, c.cosPsi, c.sinPsi, a);
    Deflect(after.struck, c.sinHalf, c.cosHalf, {-a.cosPhi, -a.sinPhi});
    return after;
}

}  // namespace alpharange::transport
