#include "physics/density_effect.h"

#include <cmath>

namespace alpharange::physics {

// Eq. (6) of docs/model.md; Sternheimer and Peierls (1971).
double DensityEffect(const Material& m, double eta) {
    const double plasmaEv = 28.816 * std::sqrt(m.density * ElectronsPerGram(m));
    const double cBar = 2 * std::log(m.meanExcitationEnergy / plasmaEv) + 1;
    double x0 = 0, x1 = 0;
    if (m.phase == Phase::Gas) {
        if (cBar < 10.0) {
            x0 = 1.6, x1 = 4.0;
        } else if (cBar < 10.5) {
            x0 = 1.7, x1 = 4.0;
        } else if (cBar < 11.0) {
            x0 = 1.8, x1 = 4.0;
        } else if (cBar < 11.5) {
            x0 = 1.9, x1 = 4.0;
        } else if (cBar < 12.25) {
            x0 = 2.0, x1 = 4.0;
        } else if (cBar < 13.804) {
            x0 = 2.0, x1 = 5.0;
        } else {
            x0 = 0.326 * cBar - 2.5, x1 = 5.0;
        }
    } else if (m.meanExcitationEnergy < 100) {
        x1 = 2.0;
        x0 = cBar < 3.681 ? 0.2 : 0.326 * cBar - 1.0;
    } else {
        x1 = 3.0;
        x0 = cBar < 5.215 ? 0.2 : 0.326 * cBar - 1.5;
    }
    const double ln10x2 = 2 * std::log(10.0);
    const double a = (cBar - ln10x2 * x0) / std::pow(x1 - x0, 3);
    const double x = std::log10(eta);
    if (x < x0) return 0;
    if (x < x1) return ln10x2 * x - cBar + a * std::pow(x1 - x, 3);
    return ln10x2 * x - cBar;
}

}  // namespace alpharange::physics
