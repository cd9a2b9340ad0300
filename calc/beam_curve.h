// The depth curve of a beam of ions of one energy, from the curve of one ion and the spread of
// the ions' ranges.
//
// In the material where the ions stop, an ion whose range differs by delta from the mean follows
// the mean curve shifted by delta, so there the beam's curve is the single-ion curve convolved
// with the Gaussian distribution of delta:
//     D(z) = integral d(z') g(z - z'; sigma) dz',
// with d taken as its value at the front of that material in front of it (the curve is smooth
// there) and as 0 beyond its last depth (the ion has stopped). The peak is lowered and widened,
// and the curve falls over a few sigma around the mean range. In front of that material the
// boundaries stay where they are for every ion and the curve is left as it is (the spread of
// energy changes the mean stopping power there only by sigma_E^2 S''/2).
#pragma once

#include <span>
#include <vector>

namespace alpharange::calc {

// D at each depth of depth (ascending; a depth may repeat, as at a layer boundary, where value
// may jump) for the curve value (the same length), d piecewise linear between samples, and the
// range spread sigma (the depths' unit, at least 0; 0 gives value back). Samples from index from
// on (the front of the material where the ions stop) are convolved; those before it are given
// back. Cost: the samples within 8 sigma of each depth.
std::vector<double> ConvolveWithRangeSpread(std::span<const double> depth,
                                            std::span<const double> value, double sigma,
                                            std::size_t from = 0);

}  // namespace alpharange::calc
