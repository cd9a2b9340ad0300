#include "calc/bragg_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace alpharange::calc {
namespace {

// The mass thickness (mg/cm2) in front of depth d µm: the last layer's density goes on past the
// back of the stack (where the axis runs on a little).
double MassDepth(std::span<const BraggLayerSpan> layers, double d) {
    double mass = 0;
    for (std::size_t j = 0; j < layers.size(); ++j) {
        const BraggLayerSpan& l = layers[j];
        const double end = j + 1 == layers.size() ? std::max(l.endUm, d) : l.endUm;
        mass += 0.1 * l.density * (std::clamp(d, l.startUm, end) - l.startUm);
    }
    return mass;
}

// keV/µm in a material of density rho (g/cm3) as MeV cm2/g.
double MassStopping(double keVPerUm, double rho) { return 10 * keVPerUm / rho; }

}  // namespace

bool WantsMassAxes(std::span<const BraggLayerSpan> layers) {
    double lo = HUGE_VAL, hi = 0;
    for (const BraggLayerSpan& l : layers) {
        if (!(l.density > 0)) return false;
        lo = std::min(lo, l.density);
        hi = std::max(hi, l.density);
    }
    return hi > MassAxesDensityRatio * lo;
}

int BraggPeakIndex(const BraggSamples& s) {
    const std::size_t n = std::min(s.stoppingKeVPerUm.size(), s.depthUm.size());
    // That layer's samples begin at its front, the second of the two samples a boundary has.
    std::size_t first = 0;
    if (s.stopUm && s.layers.size() > 1) {
        const double front = s.layers.back().startUm;
        while (first < n && s.depthUm[first] < front) ++first;
        if (first + 1 < n && s.depthUm[first + 1] == s.depthUm[first]) ++first;
    }
    int best = -1;
    for (std::size_t i = first; i < n; ++i)
        if (std::isfinite(s.stoppingKeVPerUm[i]) &&
            (best < 0 ||
             s.stoppingKeVPerUm[i] > s.stoppingKeVPerUm[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    return best;
}

BraggView BraggViewOf(const BraggSamples& s) {
    BraggView v;
    v.peak = BraggPeakIndex(s);
    v.mass = WantsMassAxes(s.layers);
    if (!v.mass) {
        v.depth.assign(s.depthUm.begin(), s.depthUm.end());
        v.stopping.assign(s.stoppingKeVPerUm.begin(), s.stoppingKeVPerUm.end());
        v.beamDepth.assign(s.beamDepthUm.begin(), s.beamDepthUm.end());
        v.beamStopping.assign(s.beamKeVPerUm.begin(), s.beamKeVPerUm.end());
        v.layers.assign(s.layers.begin(), s.layers.end());
        v.stop = s.stopUm;
        v.beamSigma = s.beamSigmaUm;
        return v;
    }
    const std::span<const BraggLayerSpan> spans = s.layers;
    // The layer of each sample, of the single ion's curve and of the beam's alike: a depth
    // repeated at a boundary is the earlier layer's last sample, then the later one's first.
    const auto inMass = [&](std::span<const double> depth, std::span<const double> stopping,
                            std::vector<double>& massDepth, std::vector<double>& massStopping) {
        std::size_t j = 0;
        for (std::size_t i = 0; i < depth.size() && i < stopping.size(); ++i) {
            const double d = depth[i];
            while (j + 1 < spans.size() &&
                   (d > spans[j].endUm || (d == spans[j].endUm && i > 0 && depth[i - 1] == d)))
                ++j;
            massDepth.push_back(MassDepth(spans, d));
            massStopping.push_back(MassStopping(stopping[i], spans[j].density));
        }
    };
    inMass(s.depthUm, s.stoppingKeVPerUm, v.depth, v.stopping);
    inMass(s.beamDepthUm, s.beamKeVPerUm, v.beamDepth, v.beamStopping);
    for (const BraggLayerSpan& l : spans)
        v.layers.push_back({l.name, MassDepth(spans, l.startUm), MassDepth(spans, l.endUm), 0});
    if (s.stopUm) v.stop = MassDepth(spans, *s.stopUm);
    // The beam's spread lies in the layer where the ion stops.
    v.beamSigma = spans.empty() ? 0 : 0.1 * spans.back().density * s.beamSigmaUm;
    return v;
}

DepthUnit BraggDepthUnit(double maxDepth, bool mass) {
    if (mass) {
        if (maxDepth >= 1e3) return {1e-3, "g/cm\u00b2"};
        if (maxDepth < 1) return {1e3, "\u00b5g/cm\u00b2"};
        return {1, "mg/cm\u00b2"};
    }
    if (maxDepth >= 1e5) return {1e-4, "cm"};
    if (maxDepth >= 5e3) return {1e-3, "mm"};
    return {1, "\u00b5m"};
}

}  // namespace alpharange::calc
