#include "tools/mc/sputtering_fit.h"

#include <cmath>

#include "tools/mc/reflection_fit.h"

namespace alpharange::tools {
namespace {

// the helium atom, as the fit takes the projectile
constexpr double kM1 = 4.0026, kZ1 = 2;

// Table I of Yamamura and Tawara (1996): U_s (eV), Q, W, s.
constexpr SputteringFitTarget kTargets[] = {
    {4, 9.0122, 3.32, 1.66, 2.32, 2.5},   {6, 12.011, 7.37, 1.70, 1.84, 2.5},
    {14, 28.086, 4.63, 0.66, 2.32, 2.5},  {29, 63.546, 3.49, 1.00, 0.73, 2.5},
    {42, 95.95, 6.82, 0.85, 2.39, 2.8},   {74, 183.84, 8.90, 0.72, 2.14, 2.8},
    {79, 196.967, 3.81, 1.08, 1.64, 2.8},
};

}  // namespace

std::optional<SputteringFitTarget> YamamuraTawaraTarget(int z) {
    for (const SputteringFitTarget& t : kTargets)
        if (t.z == z) return t;
    return std::nullopt;
}

double YamamuraTawaraThresholdEv(const SputteringFitTarget& t) {
    const double m2 = t.massU, gamma = 4 * kM1 * m2 / ((kM1 + m2) * (kM1 + m2));
    return kM1 <= m2 ? t.surfaceEv * (1 + 5.7 * kM1 / m2) / gamma : 6.7 * t.surfaceEv / gamma;
}

double YamamuraTawaraYield(const SputteringFitTarget& t, double eEv,
                           std::optional<double> thresholdEv) {
    const double threshold = thresholdEv.value_or(YamamuraTawaraThresholdEv(t));
    if (!(eEv > threshold)) return 0;
    const double m1 = kM1, m2 = t.massU, z1 = kZ1, z2 = t.z;
    const double z23 = std::pow(z1, 2.0 / 3) + std::pow(z2, 2.0 / 3);
    const double eps = LindhardReducedEnergy(t.z, m2, eEv * 1e-3);
    const double root = std::sqrt(eps);
    const double sn =
        3.441 * root * std::log(eps + 2.718) / (1 + 6.355 * root + eps * (-1.708 + 6.882 * root));
    const double nuclear = 84.78 * z1 * z2 / std::sqrt(z23) * m1 / (m1 + m2) * sn;
    const double ke = 0.079 * std::pow(m1 + m2, 1.5) / (std::pow(m1, 1.5) * std::sqrt(m2)) *
                      std::pow(z1, 2.0 / 3) * std::sqrt(z2) / std::pow(z23, 0.75);
    const double ratio = m2 / m1;
    const double alpha = m1 <= m2 ? 0.249 * std::pow(ratio, 0.56) + 0.0035 * std::pow(ratio, 1.5)
                                  : 0.0875 * std::pow(ratio, -0.15) + 0.165 * ratio;
    const double gammaW = t.w / (1 + std::pow(m1 / 7, 3));
    return 0.042 * t.q * alpha / t.surfaceEv * nuclear / (1 + gammaW * ke * std::pow(eps, 0.3)) *
           std::pow(1 - std::sqrt(threshold / eEv), t.s);
}

}  // namespace alpharange::tools
