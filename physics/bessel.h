// Modified Bessel function K1 by the polynomial approximations of Abramowitz and Stegun
// (9.8.3, 9.8.7, 9.8.8); relative error below 1e-7, far faster than the general routine.
#pragma once

namespace alpharange::physics {

double BesselK1(double x);

}  // namespace alpharange::physics
