#include "transport/damage.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "physics/constants.h"

namespace alpharange::transport {
namespace {

// The cube root to a few units in the last place, in half the time of std::cbrt: a first guess
// within 4 % from the exponent's bits divided by three, then three steps of Halley's iteration,
// each cubing the error. Outside the normal range it is std::cbrt's.
double CubeRoot(double x) {
    if (!(x >= 1e-290 && x <= 1e290)) return std::cbrt(x);
    double y = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) / 3 + 0x2a9f7893782da1ceull);
    for (int i = 0; i < 3; ++i) {
        const double y3 = y * y * y;
        y *= (y3 + 2 * x) / (2 * y3 + x);
    }
    return y;
}

}  // namespace

RecoilSpecies MakeRecoilSpecies(int z, double massU, double displacementEv) {
    const double zz = z;
    const double screeningCm = 0.8853 * physics::BohrRadius / std::sqrt(2 * std::cbrt(zz * zz));
    // e^2 in eV cm; the mass factor (A1 + A2) / A2 is 2 for a recoil in its own kind
    const double lindhardEv = zz * zz * (physics::CoulombE2 * 1e6) / screeningCm * 2;
    const double k = 0.1337 * std::pow(zz, 1.0 / 6) * std::sqrt(zz / massU);
    return {z, massU, displacementEv, lindhardEv, k};
}

// Eq. (8) of docs/transport.md; Robinson (1972) after Lindhard et al. (1963).
double DamageEnergyEv(const RecoilSpecies& r, double t) {
    if (!(t > 0)) return 0;
    const double eps = t / r.lindhardEv;
    const double root = std::sqrt(eps);
    // eps^(1/6) and eps^(3/4) without pow
    const double g = 3.4008 * CubeRoot(root) + 0.40244 * root * std::sqrt(root) + eps;
    return t / (1 + r.k * g);
}

// Eq. (9) of docs/transport.md; Norgett, Robinson and Torrens (1975).
double NrtDisplacements(const RecoilSpecies& r, double damage) {
    const double ed = r.displacementEv;
    if (!(damage >= ed)) return 0;
    if (damage < 2 * ed / 0.8) return 1;
    return 0.8 * damage / (2 * ed);
}

const std::vector<StatedDisplacementEnergy>& StatedDisplacementEnergies() {
    // ASTM E521's recommended values for the metals and graphite it lists; silicon's is the
    // threshold of its displacement damage (NIEL) calculations, between the 12.5 eV of its
    // easiest direction and the 24 eV averaged over all (E. Holmstrom, A. Kuronen, K. Nordlund,
    // Phys. Rev. B 78 (2008) 045202)
    static const std::vector<StatedDisplacementEnergy> stated = {
        {4, 31},  {6, 31},  {12, 25}, {13, 27}, {14, 21}, {22, 30}, {23, 40},
        {24, 40}, {25, 40}, {26, 40}, {27, 40}, {28, 40}, {29, 30}, {40, 40},
        {41, 40}, {42, 60}, {73, 90}, {74, 90}, {82, 25},
    };
    return stated;
}

double DefaultDisplacementEnergyEv(int z) {
    for (const StatedDisplacementEnergy& s : StatedDisplacementEnergies())
        if (s.z == z) return s.ev;
    return OtherDisplacementEnergyEv;
}

}  // namespace alpharange::transport
