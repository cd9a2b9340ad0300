// Counts spread evenly over an energy interval and smoothed by a Gaussian, put into channels by the
// exact integral over each channel (docs/ion_beam.md, Eq. 11).
//
// The share of a box [a, b] smoothed by a Gaussian of deviation s that lies below E is
//     F(E) = s [H((E - a) / s) - H((E - b) / s)] / (b - a),   H(t) = t Phi(t) + phi(t),
// Phi and phi the standard normal distribution and density. H is smooth, so it is evaluated from
// Taylor series on [-HTableEnd, HTableEnd] (built once from its derivatives in closed form, within
// 1e-16 of them there) and from erfc and exp outside: a spectrum evaluates it some 10^5 times.
#pragma once

#include <vector>

namespace alpharange::ion_beam {

// H(t) = t Phi(t) + phi(t): the integral from -infinity to t of the standard normal distribution.
double IntegratedNormal(double t);

// The same from erfc and exp directly, the reference the table is built from and checked against.
double IntegratedNormalDirect(double t);

inline constexpr double HTableEnd = 8;

// The share of a box spread evenly over [a, b] and smoothed by deviation s that lies below e
// (all in one unit); for s = 0 the box alone, for b = a a Gaussian alone.
double SmoothedBoxBelow(double e, double a, double b, double s);

// Adds counts spread over the box [a, b] keV, smoothed by deviation s keV, to the channels whose
// boundaries are edges (one more than the channels, rising). Past 6 deviations a Gaussian holds
// less than 1e-9 of its counts, and those channels are left as they are.
void DepositSmoothedBox(std::vector<double>& channels, const std::vector<double>& edges,
                        double counts, double a, double b, double s);

}  // namespace alpharange::ion_beam
