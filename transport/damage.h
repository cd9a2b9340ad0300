// Displacement damage from a recoil: the damage energy by Robinson's partition and the number of
// displaced atoms by the NRT formula (M. J. Norgett, M. T. Robinson, I. M. Torrens, Nucl. Eng.
// Des. 33 (1975) 50), the recoil taken as an atom of its own kind in a target of its own kind.
//
//   eps = T / E_L,  E_L = Z^2 e^2 / a_L (2 A / A) with a_L = 0.8853 a0 / (2 Z^(2/3))^(1/2)
//   k = 0.1337 Z^(1/6) (Z / A)^(1/2),   g(eps) = 3.4008 eps^(1/6) + 0.40244 eps^(3/4) + eps
//   damage energy = T / (1 + k g(eps))
//   displacements = 0 below E_d, 1 from E_d to 2 E_d / 0.8, 0.8 damage / (2 E_d) above.
#pragma once

#include <vector>

namespace alpharange::transport {

struct RecoilSpecies {
    int z = 0;
    double massU = 0;
    double displacementEv = 0;  // the threshold displacement energy E_d
    double lindhardEv = 0;      // E_L, worked out once by MakeRecoilSpecies
    double k = 0;               // Lindhard's k
};

RecoilSpecies MakeRecoilSpecies(int z, double massU, double displacementEv);

// The damage energy (eV) of a recoil of kinetic energy recoilEv.
double DamageEnergyEv(const RecoilSpecies& recoil, double recoilEv);

// NRT displacements for a damage energy (eV).
double NrtDisplacements(const RecoilSpecies& recoil, double damageEv);

// The default threshold displacement energy of element z (eV): the recommended values of ASTM
// E521 for the metals and graphite it lists, 21 eV for silicon, and 25 eV for every other element.
double DefaultDisplacementEnergyEv(int z);

// The elements whose default is their own, in order of z, and the one of every other element.
struct StatedDisplacementEnergy {
    int z;
    double ev;
};
const std::vector<StatedDisplacementEnergy>& StatedDisplacementEnergies();
inline constexpr double OtherDisplacementEnergyEv = 25;

}  // namespace alpharange::transport
