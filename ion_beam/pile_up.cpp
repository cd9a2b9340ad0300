/*
 * Turns a count rate into a probability of pile-up and, with that probability, a spectrum into the
 * counts found at summed energies. The sum visits pairs of non-empty channels only, in rising
 * order, so its cost grows with the square of the number of filled channels.
 */
#include "ion_beam/pile_up.h"

#include <algorithm>
#include <cmath>

namespace alpharange::ion_beam {

double PileUpProbability(double countRate, double pulsePairTimeUs) {
    // expm1 keeps the digits that 1 - exp(-x) would lose at small x; 1e-6 turns us into s. 1e4
    // counts/s and 1 us give 0.00995.
    return -std::expm1(-countRate * pulsePairTimeUs * 1e-6);
}

std::vector<double> PileUpCounts(const std::vector<double>& spectrum,
                                 const std::vector<double>& edges, double p) {
    std::vector<double> out(spectrum.size(), 0.0);
    double total = 0;
    for (const double c : spectrum) total += c;
    if (!(p > 0) || !(total > 0)) return out;
    std::vector<std::size_t> filled;
    for (std::size_t c = 0; c < spectrum.size(); ++c)
        if (spectrum[c] > 0) filled.push_back(c);
    const double scale = p / total;
    for (std::size_t u = 0; u < filled.size(); ++u) {
        const std::size_t i = filled[u];
        const double ei = 0.5 * (edges[i] + edges[i + 1]);
        for (std::size_t v = u; v < filled.size(); ++v) {
            const std::size_t j = filled[v];
            const double sum = ei + 0.5 * (edges[j] + edges[j + 1]);
            if (!(sum < edges.back())) break;  // the rest lie higher still
            const auto at = std::upper_bound(edges.begin(), edges.end(), sum);
            if (at == edges.begin()) continue;
            // The loop meets each pair of unlike channels once, so it counts for both orders. Over
            // all pairs the products add up to total squared, which scale turns into p times
            // total.
            const double pair = spectrum[i] * spectrum[j] * (i == j ? 1 : 2);
            out[static_cast<std::size_t>(at - edges.begin()) - 1] += scale * pair;
        }
    }
    return out;
}

}  // namespace alpharange::ion_beam
