#include "physics/nuclear_stopping.h"

#include <array>
#include <cmath>

#include "data/portable_math.h"
#include "physics/constants.h"
#include "physics/elements.h"
#include "physics/fitted_parameters.h"
#include "physics/nuclear_scattering.h"
#include "physics/nuclear_scattering_grid.h"

namespace alpharange::physics {
namespace {

// Atomic mass of the target in the same unit as the projectile's (u).
double TargetMass(int z) { return Element(z).atomicWeight; }

}  // namespace

double HighEnergyNuclearFactor(double eps) {
    const auto fit = NuclearHighEnergyParameters();
    const double l = LogOnePlus(eps / fit.eps0);
    return 1 / (1 + fit.c * l * l);
}

double UniversalScreeningLength(int z1, int z2) {
    return 0.88534 * BohrRadius / (std::pow(z1, 0.23) + std::pow(z2, 0.23));
}

double ScreeningLength(int z) {
    // two powers a call, at every energy of every element of a table: worked out once for each Z
    static const auto lengths = [] {
        std::array<double, MaxAtomicNumber + 1> l{};
        for (int k = 1; k <= MaxAtomicNumber; ++k)
            l[static_cast<std::size_t>(k)] =
                UniversalScreeningLength(static_cast<int>(AlphaAtomicNumber), k);
        return l;
    }();
    if (z >= 1 && z <= MaxAtomicNumber) return lengths[static_cast<std::size_t>(z)];
    return UniversalScreeningLength(static_cast<int>(AlphaAtomicNumber), z);
}

double ReducedEnergy(int z, double t) {
    const double m2 = TargetMass(z);
    const double centreOfMassEnergy = t * m2 / (AlphaMassU + m2);
    return ScreeningLength(z) * centreOfMassEnergy / (AlphaAtomicNumber * z * CoulombE2);
}

// Eq. (11) of docs/model.md; Ziegler, Biersack and Littmark (1985).
double ElementNuclearStopping(int z, double t) {
    const double m1 = AlphaMassU;
    const double m2 = TargetMass(z);
    const double gamma = 4 * m1 * m2 / ((m1 + m2) * (m1 + m2));
    const double a = ScreeningLength(z);
    const double eps = ReducedEnergy(z, t);
    const double perAtom =
        gamma * t * Pi * a * a * ReducedNuclearStopping(eps) * HighEnergyNuclearFactor(eps);
    return perAtom * AvogadroNumber / m2;
}

double ElementTransportCrossSection(int z, double t) {
    const double m2 = TargetMass(z);
    const double a = ScreeningLength(z);
    const double perAtom =
        Pi * a * a * ReducedTransportCrossSection(ReducedEnergy(z, t), TransportMassRatio(z));
    return perAtom * AvogadroNumber / m2;
}

double NuclearStopping(const Material& m, double t) {
    double sum = 0;
    for (const auto& c : m.composition) sum += c.weight * ElementNuclearStopping(c.z, t);
    return sum;
}

double TransportCrossSection(const Material& m, double t) {
    double sum = 0;
    for (const auto& c : m.composition) sum += c.weight * ElementTransportCrossSection(c.z, t);
    return sum;
}

}  // namespace alpharange::physics
