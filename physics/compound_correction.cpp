#include "physics/compound_correction.h"

#include <cmath>

namespace alpharange::physics {

int CorrectionFeatureOf(int z, Phase phase) {
    // the element tables of H, N and O are those of their gases: in a gas their atoms are as in
    // their tables, and take no term
    if (phase == Phase::Gas && (z == 1 || z == 7 || z == 8)) return -1;
    int group = 4;
    switch (z) {
        case 1:
            group = 0;
            break;
        case 6:
            group = 1;
            break;
        case 7:
            group = 2;
            break;
        case 8:
            group = 3;
            break;
        default:
            break;
    }
    return 2 * group + (phase == Phase::Gas ? 1 : 0);
}

double KnotWeight(int k, double t) {
    const auto& e = CorrectionKnotEnergies;
    if (t <= e.front()) return k == 0 ? 1.0 : 0.0;
    if (t >= e.back()) return k == CorrectionKnots - 1 ? 1.0 : 0.0;
    const double x = std::log(t);
    if (k > 0 && t > e[k - 1] && t <= e[k]) {
        const double a = std::log(e[k - 1]), b = std::log(e[k]);
        return (x - a) / (b - a);
    }
    if (k + 1 < CorrectionKnots && t > e[k] && t < e[k + 1]) {
        const double a = std::log(e[k]), b = std::log(e[k + 1]);
        return (b - x) / (b - a);
    }
    return 0.0;
}

double TakeoverWeight(double t) {
    if (t <= TakeoverStart) return 0;
    if (t >= TakeoverEnd) return 1;
    const double u = std::log(t / TakeoverStart) / std::log(TakeoverEnd / TakeoverStart);
    return u * u * (3 - 2 * u);
}

const char* CorrectionFeatureName(int feature) {
    static const char* const kNames[CorrectionFeatures] = {"H (condensed)",
                                                           "(none: H gas)",
                                                           "C (condensed)",
                                                           "C (gas)",
                                                           "N (condensed)",
                                                           "(none: N gas)",
                                                           "O (condensed)",
                                                           "(none: O gas)",
                                                           "other (condensed)",
                                                           "other (gas)",
                                                           "C saturation (condensed)",
                                                           "C saturation (gas)",
                                                           "Z > 18 (condensed)",
                                                           "Z > 18 (gas)",
                                                           "ln(I / I_B)"};
    return feature >= 0 && feature < CorrectionFeatures ? kNames[feature] : "";
}

}  // namespace alpharange::physics
