// Physical constants used by the stopping-power model (CODATA values).
#pragma once

namespace alpharange::physics {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double AvogadroNumber = 6.02214076e23;    // 1/mol
inline constexpr double ElectronMass = 0.51099895;         // MeV (m c2)
inline constexpr double AlphaMass = 3727.3794;             // MeV (M c2 of the helium nucleus)
inline constexpr double AlphaMassU = 4.001506;             // u
inline constexpr double AlphaCharge = 2.0;                 // z
inline constexpr double AlphaAtomicNumber = 2.0;           // Z1 of the projectile atom
inline constexpr double FineStructure = 1.0 / 137.035999;  // alpha
inline constexpr double BetheK = 0.307075;                 // 4 pi N_A r_e^2 m c2, MeV cm2/mol
inline constexpr double CoulombE2 = 1.43996448e-13;        // e^2, MeV cm
inline constexpr double BohrRadius = 0.529177211e-8;       // cm

}  // namespace alpharange::physics
