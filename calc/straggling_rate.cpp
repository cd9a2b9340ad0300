#include "calc/straggling_rate.h"

#include <algorithm>
#include <cmath>

#include "physics/constants.h"
#include "physics/elements.h"

namespace alpharange::calc {
namespace {

using physics::AlphaCharge;
using physics::AlphaMass;
using physics::AvogadroNumber;
using physics::CoulombE2;
using physics::FineStructure;
using physics::Pi;

constexpr double kChiLimit = 3.0;  // from here on the correction is 1

// 4 pi z^2 e^4 N_A: MeV^2 cm^2/mol.
constexpr double kBohrPerMole =
    4.0 * Pi * AlphaCharge * AlphaCharge * CoulombE2 * CoulombE2 * AvogadroNumber;

// beta^2 of a helium-4 ion of kinetic energy energyMeV, without cancellation at low energy.
double BetaSquared(double energyMeV) {
    const double t = energyMeV / AlphaMass;
    return t * (2.0 + t) / ((1.0 + t) * (1.0 + t));
}

}  // namespace

// Eq. (3) of docs/straggling.md; Lindhard and Scharff (1953).
double LindhardScharffFactor(double chi) {
    if (chi >= kChiLimit) return 1.0;
    const double root = std::sqrt(chi);
    return 0.5 * root * (1.36 - 0.016 * chi);
}

double VelocitySquaredInBohrUnits(double energyMeV) {
    return BetaSquared(energyMeV) / (FineStructure * FineStructure);
}

double EnergyAtVelocitySquared(double velocitySquared) {
    const double beta2 = velocitySquared * FineStructure * FineStructure;
    // gamma - 1 = beta^2 / (sqrt(1 - beta^2) (1 + sqrt(1 - beta^2))), free of cancellation.
    const double root = std::sqrt(1.0 - beta2);
    return AlphaMass * beta2 / (root * (1.0 + root));
}

StragglingRate::StragglingRate(const std::vector<physics::Constituent>& composition) {
    for (const auto& c : composition) {
        const double z = c.z;
        const double share = kBohrPerMole * c.weight * z / physics::Element(c.z).atomicWeight;
        parts_.push_back({share, 1.0 / z, kChiLimit * z});
        bohr_ += share;
        steps_.push_back(EnergyAtVelocitySquared(kChiLimit * z));
    }
    std::sort(steps_.begin(), steps_.end());
}

// Eq. (2) of docs/straggling.md; Bohr (1915).
double StragglingRate::MeV2Cm2PerG(double energyMeV) const {
    const double beta2 = BetaSquared(energyMeV);
    const double velocity2 = beta2 / (FineStructure * FineStructure);
    double sum = 0.0;
    for (const Part& p : parts_) {
        sum += velocity2 >= p.stepVelocity ? p.bohr
                                           : p.bohr * LindhardScharffFactor(velocity2 * p.inverseZ);
    }
    // gamma^2 (1 - beta^2 / 2)
    return sum * (1.0 - 0.5 * beta2) / (1.0 - beta2);
}

}  // namespace alpharange::calc
