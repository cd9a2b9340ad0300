// Pile-up to first order: two ions that reach the detector within its pulse-pair resolving time
// tau are counted once, at the sum of their energies (Wielopolski and Gardner 1976;
// docs/ion_beam.md Eqs. 17 and 18). At a count rate R a pulse is followed within tau by another
// with probability p = 1 - exp(-R tau), about R tau; to first order in p each pile-up joins two
// pulses, so of N pulses N (1 - 2p) stay single and N p are counted at a summed energy, distributed
// as the spectrum convolved with itself:
//     S'(E) = (1 - 2p) S(E) + (p / N) integral S(E') S(E - E') dE'.
// The ions (singles plus twice the sums) and the energy they bring are kept; the counts fall to
// N (1 - p).
#pragma once

#include <vector>

namespace alpharange::ion_beam {

// The largest R tau the first-order model is given for: beyond it a pulse that piles up twice
// is no longer rare.
inline constexpr double FirstOrderPileUpLimit = 0.1;

// The probability p of pile-up at count rate (1/s) and pulse-pair time (us).
double PileUpProbability(double countRate, double pulsePairTimeUs);

// The counts that pile up from spectrum (channels with boundaries edges, keV), p times the
// self-convolution over N: each pair of channels at the sum of their central energies, counted
// in the channel that holds it (nothing where it lies beyond the last). The caller keeps 1 - 2p
// of each channel's singles.
std::vector<double> PileUpCounts(const std::vector<double>& spectrum,
                                 const std::vector<double>& edges, double p);

}  // namespace alpharange::ion_beam
