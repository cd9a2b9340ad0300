// The depth curve of a beam of ions of one energy, from the curve of one ion and the spread of
// the ions' ranges.
//
// Ions whose range differs by delta from the mean follow the mean curve shifted by delta, so the
// beam's curve is the single-ion curve convolved with the Gaussian distribution of delta:
//     D(z) = integral d(z') g(z - z'; sigma) dz',
// with d taken as its first value in front of the first depth (the curve is flat at the
// entrance) and as 0 beyond the last (the ion has stopped). Near the entrance D equals d; the
// peak is lowered and widened, and the curve falls over a few sigma around the mean range. The
// shift holds where the curve changes fastest, at the end of the range; the single sigma of the
// stopping depth stands for the whole curve.
#pragma once

#include <span>
#include <vector>

namespace alpharange::calc {

// D at each depth of depth (ascending; a depth may repeat, as at a layer boundary, where value
// may jump) for the curve value (the same length), d piecewise linear between samples, and the
// range spread sigma (the depths' unit, at least 0; 0 gives value back). Cost: the samples
// within 8 sigma of each depth.
std::vector<double> ConvolveWithRangeSpread(std::span<const double> depth,
                                            std::span<const double> value, double sigma);

}  // namespace alpharange::calc
