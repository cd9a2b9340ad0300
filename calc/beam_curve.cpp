#include "calc/beam_curve.h"

#include <cmath>

namespace alpharange::calc {
namespace {

constexpr double kReach = 8.0;  // sigmas beyond which the Gaussian's weight is below 1e-15
constexpr double kInverseSqrt2 = 0.70710678118654752440;
constexpr double kInverseSqrt2Pi = 0.39894228040143267794;

double Cdf(double t) { return 0.5 * std::erfc(-t * kInverseSqrt2); }
double Density(double t) { return kInverseSqrt2Pi * std::exp(-0.5 * t * t); }

}  // namespace

std::vector<double> ConvolveWithRangeSpread(std::span<const double> depth,
                                            std::span<const double> value, double sigma,
                                            std::size_t from) {
    const std::size_t n = depth.size() < value.size() ? depth.size() : value.size();
    std::vector<double> out(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n));
    if (!(sigma > 0) || from >= n) return out;

    std::size_t first = from;  // the first segment that can reach the depth being computed
    for (std::size_t i = from; i < n; ++i) {
        const double z = depth[i];
        // In front of the first depth: the first value.
        double sum = value[from] * Cdf((depth[from] - z) / sigma);
        while (first + 1 < n && depth[first + 1] < z - kReach * sigma) ++first;
        for (std::size_t j = first; j + 1 < n; ++j) {
            const double a = depth[j], b = depth[j + 1];
            if (a > z + kReach * sigma) break;
            if (!(b > a)) continue;  // a boundary: no width
            // d = alpha + beta z' on [a, b]; with z' = z + sigma t the integral of d g is
            // (alpha + beta z) [Cdf(tb) - Cdf(ta)] + beta sigma [Density(ta) - Density(tb)].
            const double beta = (value[j + 1] - value[j]) / (b - a);
            const double atZ = value[j] + beta * (z - a);
            const double ta = (a - z) / sigma, tb = (b - z) / sigma;
            sum += atZ * (Cdf(tb) - Cdf(ta)) + beta * sigma * (Density(ta) - Density(tb));
        }
        out[i] = sum;
    }
    return out;
}

}  // namespace alpharange::calc
