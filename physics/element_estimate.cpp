#include "physics/element_estimate.h"

#include <cmath>

namespace alpharange::physics {
namespace {

// dL_k(T) of one neighbour
double ResidualNumber(const Material& neighbour, const ElectronicParameters& curve, double t) {
    return CurveStopping(neighbour, curve, t) / BetheFactor(neighbour, t) -
           PhysicalStoppingNumber(neighbour, t).Total();
}

double HighEstimate(const Material& element, const ElementEstimate& e, double t) {
    double residual = 0;
    for (const auto& n : e.neighbours) residual += n.weight * ResidualNumber(n.element, n.curve, t);
    return BetheFactor(element, t) * (PhysicalStoppingNumber(element, t).Total() + residual);
}

// the low-energy model of the element scaled by what its neighbours' curves leave of theirs,
// interpolated in Z: S_Z(T) = M_Z(T) prod_k (S_k(T) / M_k(T))^w_k
double LowEstimate(const Material& element, const ElementEstimate& e, double t) {
    double lnRatio = 0;
    for (const auto& n : e.lowNeighbours) {
        lnRatio +=
            n.weight * std::log(CurveStopping(n.element, n.curve, t) / e.lowModel(n.element, t));
    }
    return e.lowModel(element, t) * std::exp(lnRatio);
}

}  // namespace

double EstimateJoinWeight(double t) {
    if (t <= EstimateJoinStart) return 0;
    if (t >= EstimateJoinEnd) return 1;
    const double u =
        std::log(t / EstimateJoinStart) / std::log(EstimateJoinEnd / EstimateJoinStart);
    return u * u * (3 - 2 * u);
}

std::vector<double> StraightLineWeights(const std::vector<int>& zs, int z) {
    const double n = static_cast<double>(zs.size());
    double mean = 0;
    for (const int k : zs) mean += k / n;
    double spread = 0;
    for (const int k : zs) spread += (k - mean) * (k - mean);
    std::vector<double> w;
    for (const int k : zs)
        w.push_back(1 / n + (spread > 0 ? (z - mean) * (k - mean) / spread : 0.0));
    return w;
}

double EstimatedStopping(const Material& element, const ElementEstimate& e, double t) {
    if (t < LowStart) {
        // below the neighbours' tables, as a fitted curve continues below its window: the slope
        // d ln S / d ln T goes from the estimate's own at LowStart to the neighbours' far
        // exponent (fitted to their CSDA ranges there), interpolated with the same weights
        constexpr double h = 1e-4;
        const double start = LowEstimate(element, e, LowStart);
        const double slope = std::log(LowEstimate(element, e, LowStart * std::exp(h)) / start) / h;
        double far = 0;
        for (const auto& n : e.neighbours) far += n.weight * n.curve.lowSlope;
        const double x = std::log(t / LowStart);
        return start * std::exp(far * x + (slope - far) * LowBlend * std::expm1(x / LowBlend));
    }
    const double w = EstimateJoinWeight(t);
    if (w == 0) return LowEstimate(element, e, t);
    const double high = HighEstimate(element, e, t);
    if (w == 1) return high;
    const double low = LowEstimate(element, e, t);
    if (!(high > 0)) return low;
    return std::exp((1 - w) * std::log(low) + w * std::log(high));
}

}  // namespace alpharange::physics
