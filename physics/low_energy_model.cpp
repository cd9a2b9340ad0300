#include "physics/low_energy_model.h"

#include <algorithm>
#include <cmath>

#include "physics/constants.h"
#include "physics/electronic_stopping.h"
#include "physics/elements.h"
#include "physics/proton_stopping.h"

namespace alpharange::physics {

double LindhardScharffStopping(int z, double t) {
    return LindhardScharffIonStopping(static_cast<int>(AlphaAtomicNumber), AlphaMassU, z, t);
}

double LindhardScharffIonStopping(int z1Number, double m1, int z, double t) {
    const double z1 = z1Number;
    const double z2 = z;
    const double perAtom =
        1.212 * std::pow(z1, 7.0 / 6) * z2 /
        (std::pow(std::cbrt(z1 * z1) + std::cbrt(z2 * z2), 1.5) * std::sqrt(m1)) *
        std::sqrt(t * 1000);
    // eV / (1e15 atoms/cm2) -> MeV cm2/g
    return perAtom * AvogadroNumber * 1e-21 / Element(z).atomicWeight;
}

double BetheLogarithmStopping(const Material& element, double t) {
    const double b2 = Beta2(t);
    return BetheFactor(element, t) *
           std::log1p(2 * ElectronMass * 1e6 * b2 / (1 - b2) / element.meanExcitationEnergy);
}

double CombinedStopping(double slow, double fast) { return slow * fast / (slow + fast); }

double LindhardScharffShellModel(const Material& element, double t) {
    const int z = element.composition[0].z;
    const double slow =
        LindhardScharffStopping(z, t) * BlochConstant * z / element.meanExcitationEnergy;
    return CombinedStopping(slow, BetheLogarithmStopping(element, t));
}

double LowEnergyModelStopping(const Material& element, double t) {
    const double shell = LindhardScharffShellModel(element, t);
    if (t <= ProtonShapeStart) return shell;
    const double u = std::min(
        1.0, std::log(t / ProtonShapeStart) / std::log(ProtonShapeFull / ProtonShapeStart));
    const double w = ProtonShapeWeight * u * u * (3 - 2 * u);
    return shell * std::pow(ProtonScaledStopping(element, t) / shell, w);
}

}  // namespace alpharange::physics
