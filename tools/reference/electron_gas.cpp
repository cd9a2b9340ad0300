#include "tools/reference/electron_gas.h"

#include <array>
#include <cmath>

#include "physics/constants.h"
#include "physics/electronic_stopping.h"
#include "physics/elements.h"
#include "physics/low_energy_model.h"
#include "tools/reference/element_density.h"

namespace alpharange::tools {
namespace {

using namespace physics;

constexpr double HartreeEv = 27.211386;

// the s and p electrons of the highest principal quantum number in the filling order
int FilledOuterShell(int z) {
    struct Shell {
        int n, l;
    };
    // the order of filling: by n + l, then by n
    constexpr std::array<Shell, 19> order{{{1, 0},
                                           {2, 0},
                                           {2, 1},
                                           {3, 0},
                                           {3, 1},
                                           {4, 0},
                                           {3, 2},
                                           {4, 1},
                                           {5, 0},
                                           {4, 2},
                                           {5, 1},
                                           {6, 0},
                                           {4, 3},
                                           {5, 2},
                                           {6, 1},
                                           {7, 0},
                                           {5, 3},
                                           {6, 2},
                                           {7, 1}}};
    std::array<int, 8> sp{};  // s and p electrons by n
    int left = z;
    int top = 1;
    for (const Shell& s : order) {
        if (left == 0) break;
        const int k = std::min(left, 2 * (2 * s.l + 1));
        left -= k;
        if (s.l <= 1) sp[static_cast<std::size_t>(s.n)] += k;
        if (s.l == 0) top = s.n;
    }
    return sp[static_cast<std::size_t>(top)];
}

}  // namespace

int ValenceElectrons(int z) {
    switch (z) {
        case 24:
        case 29:
        case 41:
        case 42:
        case 44:
        case 45:
        case 46:
        case 47:
        case 78:
        case 79:
            return 1;
        default:
            return FilledOuterShell(z);
    }
}

double WignerSeitzRadius(int z) {
    const double perCm3 =
        ValenceElectrons(z) * ElementDensity(z) * AvogadroNumber / Element(z).atomicWeight;
    const double perBohr3 = perCm3 * BohrRadius * BohrRadius * BohrRadius;
    return std::cbrt(3 / (4 * Pi * perBohr3));
}

double ElectronGasStopping(int z, double t) {
    const double rs = WignerSeitzRadius(z);
    const double a = std::cbrt(4 / (9 * Pi));
    const double v = std::sqrt(Beta2(t)) / FineStructure;
    const double friction = std::log1p(Pi / (a * rs)) - 1 / (1 + a * rs / Pi);
    const double perLength = 2 * AlphaCharge * AlphaCharge * v / (3 * Pi) * friction;  // Ha/bohr
    // per electron, Ha bohr^2 -> MeV cm2, times the valence electrons per gram
    const double perElectron =
        perLength * 4 * Pi * rs * rs * rs / 3 * HartreeEv * 1e-6 * BohrRadius * BohrRadius;
    return perElectron * ValenceElectrons(z) * AvogadroNumber / Element(z).atomicWeight;
}

double ElectronGasModelStopping(const Material& element, double t) {
    return CombinedStopping(ElectronGasStopping(element.composition[0].z, t),
                            BetheLogarithmStopping(element, t));
}

}  // namespace alpharange::tools
