// Molière's theory of multiple scattering, in Bethe's form, for a helium ion through a thin foil,
// for the validation report: G. Molière, Z. Naturforsch. 3a (1948) 78; H. A. Bethe, "Molière's
// theory of multiple scattering", Phys. Rev. 89 (1953) 1256.
//
// The polar angle theta behind the foil, in the reduced angle v = theta / (chi_c sqrt(B)), has the
// distribution f(v) v dv with f = f0 + f1 / B + f2 / B^2,
//   f_n(v) = (1 / n!) integral_0^inf u du J0(v u) exp(-u^2 / 4) [(u^2 / 4) ln(u^2 / 4)]^n,
// chi_c^2 = 4 pi N_A e^4 z^2 sum_i (w_i Z_i^2 / A_i) integral dx / (p v)^2 over the foil, and B
// from B - ln B = ln(chi_c^2 / (1.167 chi_a^2)), Molière's screening angle
// chi_a^2 = chi_0^2 (1.13 + 3.76 (z Z alpha / beta)^2), chi_0 = hbar / (p 0.8853 a0 Z^(-1/3)).
//
// Choices for a helium ion: Z_i^2 where Bethe writes Z_i (Z_i + 1), since the target's electrons
// cannot turn an ion 7000 times heavier than themselves by more than 1e-4 rad; the energy lost in
// the foil taken through the mean of 1 / (p v)^2 over it (the table's total stopping, step by
// step), and the screening angle as the mean of ln chi_a^2 weighted alike; for a compound,
// ln chi_a^2 averaged over the elements weighted by n_i Z_i^2.
#pragma once

#include <vector>

#include "calc/table.h"
#include "physics/material.h"

namespace alpharange::tools {

struct MoliereFoil {
    double chiC = 0;         // rad
    double chiA = 0;         // rad, the effective screening angle
    double B = 0;            // Molière's expansion parameter; the theory holds from about 4.5
    double exitMeV = 0;      // the ion's energy behind the foil, by the table's total stopping
    double medianPolar = 0;  // rad, the median of the polar angle behind the foil
};

// With universalScreening, chi_0 takes the universal screening length of the Monte Carlo's
// potential for a = 0.8853 a0 Z^(-1/3): a measure of what the screening alone changes.
MoliereFoil MoliereThroughFoil(const calc::Table& table,
                               const std::vector<physics::Constituent>& composition,
                               double energyMeV, double gPerCm2, bool universalScreening = false);

// The share of ions behind the foil with reduced polar angle below v.
double MoliereCumulative(double v, double B);

}  // namespace alpharange::tools
