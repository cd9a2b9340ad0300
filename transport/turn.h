// The cosine and sine of the polar angle of a turn, without the trigonometric functions for the
// small turns a history takes at nearly every flight.
#pragma once

#include <cmath>
#include <initializer_list>

namespace alpharange::transport {

// cos psi and sin psi of a turn: below 0.5 rad by their Taylor series to psi^14 and psi^15 (the
// first terms left out, psi^16 / 16! and psi^17 / 17!, are below 1e-18), else the functions.
inline void Turn(double psi, double& cosPsi, double& sinPsi) {
    if (psi >= 0.5) {
        cosPsi = std::cos(psi);
        sinPsi = std::sin(psi);
        return;
    }
    // the coefficients 1 / n!, nested
    const double p2 = psi * psi;
    double c = 1.0 / 87178291200, s = 1.0 / 1307674368000;
    for (const double f : {1.0 / 479001600, 1.0 / 3628800, 1.0 / 40320, 1.0 / 720, 1.0 / 24, 0.5})
        c = f - p2 * c;
    for (const double f :
         {1.0 / 6227020800, 1.0 / 39916800, 1.0 / 362880, 1.0 / 5040, 1.0 / 120, 1.0 / 6})
        s = f - p2 * s;
    cosPsi = 1 - p2 * c;
    sinPsi = psi * (1 - p2 * s);
}

}  // namespace alpharange::transport
