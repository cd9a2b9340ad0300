#include "tools/mc/reflection_fit.h"

#include <cmath>

namespace alpharange::tools {
namespace {

// The fit's coefficients A1 to A6, one set per range of mass ratio (the range 6 to 7 taken to
// 7.1, so that silicon, 7.02, is in it).
struct Coefficients {
    double muLow, muHigh;
    double a[6];
};

constexpr Coefficients kFit[] = {
    {0.98, 1.02, {0.02129, 16.39, 26.39, 0.9131, 6.249, 2.550}},
    {2.94, 3.06, {0.3680, 2.985, 7.122, 0.5802, 4.211, 1.597}},
    {6.0, 7.1, {0.5173, 2.549, 5.325, 0.5719, 1.094, 1.933}},
    {12.0, 15.0, {0.6192, 20.01, 8.922, 0.6669, 1.864, 1.899}},
    {20.0, 1e9, {0.8250, 21.41, 8.606, 0.6425, 1.907, 1.927}},
};

// the mass of the helium atom, as the fit takes the projectile
constexpr double kHeliumAtomU = 4.0026;

}  // namespace

double LindhardReducedEnergy(int z, double massU, double eKeV) {
    const double z1 = 2, z2 = z;
    return 32.55 * eKeV * massU /
           ((kHeliumAtomU + massU) * z1 * z2 *
            std::sqrt(std::pow(z1, 2.0 / 3) + std::pow(z2, 2.0 / 3)));
}

// Eq. (11) of docs/transport.md; Thomas, Janev and Smith (1992).
std::optional<double> ThomasJanevSmithReflection(int z, double massU, double eKeV) {
    const double mu = massU / kHeliumAtomU;
    for (const Coefficients& c : kFit) {
        if (mu < c.muLow || mu > c.muHigh) continue;
        const double eps = LindhardReducedEnergy(z, massU, eKeV);
        const double* a = c.a;
        return a[0] * std::log(a[1] * eps + std::exp(1.0)) /
               (1 + a[2] * std::pow(eps, a[3]) + a[4] * std::pow(eps, a[5]));
    }
    return std::nullopt;
}

}  // namespace alpharange::tools
