// The published semi-empirical fit of sputtering yields at normal incidence that the validation
// report compares with: Y. Yamamura and H. Tawara, "Energy dependence of ion-induced sputtering
// yields from monatomic solids at normal incidence", At. Data Nucl. Data Tables 62 (1996) 149,
// Eqs. (15) and (16), with the parameters of its Table I for the target.
#pragma once

#include <optional>

namespace alpharange::tools {

// The fit's parameters for a target element: its surface binding energy U_s (eV), Q, W and s.
struct SputteringFitTarget {
    int z;
    double massU, surfaceEv, q, w, s;
};

// Table I's parameters for element z; none for an element the report does not compare.
std::optional<SputteringFitTarget> YamamuraTawaraTarget(int z);

// The fit's threshold energy (eV) of helium on the target:
//   E_th = U_s (1 + 5.7 M1 / M2) / gamma for M1 <= M2, 6.7 U_s / gamma above.
double YamamuraTawaraThresholdEv(const SputteringFitTarget& t);

// The yield (atoms per ion) of helium of eEv at normal incidence, with the threshold thresholdEv
// (the fit's own by default):
//   Y = 0.042 Q alpha*(M2/M1) / U_s  S_n(E) / (1 + Gamma k_e eps^0.3)  (1 - sqrt(E_th / E))^s,
// S_n Lindhard's Thomas-Fermi nuclear stopping (eV / 1e15 atoms/cm2), k_e Lindhard's electronic
// stopping coefficient, Gamma = W / (1 + (M1 / 7)^3); 0 at and below the threshold.
double YamamuraTawaraYield(const SputteringFitTarget& t, double eEv,
                           std::optional<double> thresholdEv = std::nullopt);

}  // namespace alpharange::tools
