/*
 * Follows an ion through stacked layers by turning energy into range, subtracting the path and
 * turning back. MakeStraightPath walks the beam down once and stores its energy and variance at
 * each layer's front. At starts from those stored values, scatters, and goes out through the
 * layers above; SignalDepth searches over At.
 */
#include "ion_beam/straight_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "ion_beam/portable_math.h"
#include "ion_beam/spectrum.h"

namespace alpharange::ion_beam {

// The table is entered at e * scale and its range divided by scale, since at equal velocity range
// goes with mass. For mass 3, scale is about 1.327, so 2 MeV is looked up at 2.654 MeV. Energies
// above the table take the range at its maximum.
double Medium::After(double e, double massPath) const {
    if (!(e > 0)) return 0;
    if (massPath <= 0) return e;
    const double left =
        calc::RangeAt(*table, std::min(e * scale, table->MaxEnergy())) / scale - massPath;
    if (!(left > 0)) return 0;
    return calc::EnergyForRangeUnchecked(*table, left * scale) / scale;
}

double Medium::Variance(double e0, double var, double e1) const {
    if (straggling == nullptr || !(e1 > 0) || e1 >= e0) return var;
    const double lo = table->MinEnergy();
    // Clamping b to at most a keeps the interval ordered and inside the table. Variances carry the
    // square of the energy scale.
    const double a = std::clamp(e0 * scale, lo, table->MaxEnergy());
    const double b = std::clamp(e1 * scale, lo, a);
    return straggling->ExitVarianceMeV2(a, var * scale * scale, b) / (scale * scale);
}

PathPoint StraightPath::At(std::size_t layer, double depth, double k, double outFactor) const {
    PathPoint p;
    const Medium& m = media[layer];
    p.energyIn = m.After(topEnergy[layer], depth * inFactor);
    if (!(p.energyIn > 0)) return p;
    double var = straggling ? m.Variance(topEnergy[layer], topVariance[layer], p.energyIn)
                            : topVariance[layer];
    double e = k * p.energyIn;
    // Scattering multiplies the energy by k and so its variance by k squared: k = 0.5 leaves a
    // quarter.
    var *= k * k;
    double next = m.After(e, depth * outFactor);
    if (straggling) var = m.Variance(e, var, next);
    e = next;
    // The test comes before the decrement, so from layer 2 this crosses 1, then 0, without
    // wrapping the unsigned index.
    for (std::size_t l = layer; l-- > 0 && e > 0;) {
        next = media[l].After(e, thickness[l] * outFactor);
        if (straggling) var = media[l].Variance(e, var, next);
        e = next;
    }
    p.detected = e;
    p.variance = var;
    return p;
}

double StraightPath::SignalDepth(std::size_t layer, double k, double cut) const {
    if (!(At(layer, 0, k).detected > cut)) return 0;
    const double xMax = thickness[layer];
    if (std::isfinite(xMax) && At(layer, xMax, k).detected > cut) return xMax;
    // bracketed by doubling from 1 ug/cm2, so that a layer however thick is cut where the signal
    // ends and not where 60 halvings of its thickness reach
    double lo = 0, hi = 1e-6;
    while (hi < xMax && At(layer, hi, k).detected > cut) {
        lo = hi;
        hi *= 2;
    }
    hi = std::min(hi, xMax);
    for (int it = 0; it < 60; ++it) {
        const double mid = 0.5 * (lo + hi);
        (At(layer, mid, k).detected > cut ? lo : hi) = mid;
    }
    // lo is either the front or a depth tested above cut, so the result never overshoots.
    return lo;
}

StraightPath MakeStraightPath(const std::vector<SampleLayer>& sample, const Experiment& setup) {
    constexpr double degree = std::numbers::pi / 180;
    const double theta = setup.thetaDeg * degree, alpha = setup.alphaDeg * degree;
    const double ionMass = setup.ionMassNumber == 3 ? Helium3AtomU : Helium4AtomU;
    StraightPath path;
    // the spectrum's own cosines, the same bits in every build (ion_beam/portable_math.h)
    path.inFactor = 1 / Cosine(alpha);
    path.outFactor = 1 / ExitCosine(setup.geometry, theta, alpha, setup.phiDeg * degree);
    path.straggling = setup.straggling;
    // FWHM over 2 sqrt(2 ln 2) is the standard deviation, here in MeV: 15 keV gives about 0.00637.
    const double spread = setup.energySpreadFwhmKeV / 2.3548200450309493 / 1000;
    double e = setup.energyMeV, var = spread * spread;
    for (const SampleLayer& l : sample) {
        const Medium m{l.table, setup.straggling ? l.straggling : nullptr, Helium4AtomU / ionMass};
        path.media.push_back(m);
        const double t = l.substrate ? HUGE_VAL : l.MassThickness();
        path.thickness.push_back(t);
        path.topEnergy.push_back(e);
        path.topVariance.push_back(var);
        // Nothing passes a substrate: a layer listed after one gets energy 0, and At returns zeros
        // there.
        const double next = l.substrate ? 0 : m.After(e, t * path.inFactor);
        if (setup.straggling && next > 0) var = m.Variance(e, var, next);
        e = next;
    }
    return path;
}

}  // namespace alpharange::ion_beam
