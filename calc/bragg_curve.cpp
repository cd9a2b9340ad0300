// The Bragg curve of an ion through a stack, sampled in depth, in energy and in residual range.
#include "calc/bragg_curve.h"

#include <algorithm>
#include <cmath>

#include "calc/columns.h"
#include "calc/layer_range.h"
#include "calc/quantity.h"
#include "calc/table.h"
#include "calc/units.h"

namespace alpharange::calc {
namespace {

// How many samples each grid gives. About a thousand in all for a stack that stops the ion:
// enough for a smooth line on a plot a screen wide, and cheap to compute and draw.
constexpr int kDepthSteps = 500;  // equal depth steps over the whole curve
constexpr int kLogSteps = 200;    // depths in geometric progression
constexpr int kLayerSteps = 16;   // equal depth steps within each layer
constexpr int kTailSteps = 200;   // residual ranges in geometric progression where the ion stops
// The logarithmic grid starts a tenth of the way into the first layer (or a thousandth of the
// curve's depth, if that is less), so that a logarithmic depth axis shows the first layer.
constexpr double kLogStartInFirstLayer = 0.1;
constexpr double kLogStartInCurve = 1e-3;

struct Sample {
    double depth;   // µm
    double energy;  // MeV
    bool row;       // a table row: its stopping power is the table's own
};

// The depth of every layer's front, and of the back of the last, in µm; none when a table
// states no density.
Result<std::vector<double>> Fronts(std::span<const Layer> layers) {
    std::vector<double> fronts{0.0};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Table& t = *layers[i].table;
        if (!t.density()) {
            return Error{"layer " + std::to_string(i + 1) + ": " + TableLabel(t) +
                         " states no density; the Bragg curve needs one for every layer"};
        }
        fronts.push_back(fronts.back() +
                         LengthOf(layers[i].massThickness, *t.density(), units::Micrometre));
    }
    return fronts;
}

// The depth where the curve ends: where the ion reaches Energy(1), or the back of the stack.
double CurveEnd(std::span<const Layer> layers, std::span<const LayerResult> passed,
                const std::vector<double>& fronts, std::size_t reached) {
    for (std::size_t i = 0; i < reached; ++i) {
        if (!passed[i].stopped) continue;
        const Table& t = *layers[i].table;
        const double left = LayerRangeAt(t, passed[i].energyIn) - t.MinRange();
        return fronts[i] + std::max(0.0, LengthOf(left, *t.density(), units::Micrometre));
    }
    return fronts[reached];
}

}  // namespace

Result<BraggCurve> BraggCurveThrough(std::span<const Layer> layers,
                                     std::span<const LayerResult> passed) {
    const std::size_t n = std::min(layers.size(), passed.size());
    layers = layers.first(n);
    const Result<std::vector<double>> frontsOr = Fronts(layers);
    if (!frontsOr) return Error{frontsOr.error()};
    const std::vector<double>& fronts = *frontsOr;
    std::size_t reached = 0;
    while (reached < n && passed[reached].reached && passed[reached].energyIn > 0) {
        ++reached;
        if (passed[reached - 1].stopped) break;
    }

    const double end = CurveEnd(layers, passed, fronts, reached);
    const double step = end / kDepthSteps;
    double logStart = end * kLogStartInCurve;
    for (std::size_t i = 0; i < reached; ++i)
        if (fronts[i + 1] > fronts[i]) {
            logStart = std::min(logStart, (fronts[i + 1] - fronts[i]) * kLogStartInFirstLayer);
            break;
        }
    const double logRatio = logStart > 0 && end > logStart ? std::log(end / logStart) : 0.0;

    BraggCurve out;
    out.depthUm.reserve(kDepthSteps + kLogSteps + kTailSteps + TableRows + 20 * reached);
    out.stoppingKeVPerUm.reserve(out.depthUm.capacity());
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < reached; ++i) {
        const LayerResult& lr = passed[i];
        const Table& t = *layers[i].table;
        const double rho = *t.density();
        const double front = fronts[i], back = fronts[i + 1];
        out.layers.push_back({t.title(), front, back, rho});
        const double rangeIn = LayerRangeAt(t, lr.energyIn);
        const double until = lr.stopped ? std::max(front, end) : back;
        const auto depthOf = [&](double residual) {
            const double d = front + LengthOf(rangeIn - residual, rho, units::Micrometre);
            return std::clamp(d, front, until);
        };

        samples.clear();
        samples.push_back({front, lr.energyIn, false});
        // At a depth: the energy whose range is the residual range there.
        const auto atDepth = [&](double d) {
            if (!(d > front && d < until)) return;
            const double residual = rangeIn - (d - front) * units::Micrometre.toBase * rho;
            if (!(residual >= t.MinRange())) return;
            samples.push_back({d, std::min(EnergyForLayerRange(t, residual), lr.energyIn), false});
        };
        if (step > 0)
            for (double k = std::floor(front / step) + 1; k * step < until; k += 1)
                atDepth(k * step);
        if (logRatio > 0)
            for (int k = 0; k <= kLogSteps; ++k)
                atDepth(logStart * std::exp(logRatio * k / kLogSteps));
        for (int k = 1; k < kLayerSteps; ++k) atDepth(front + (until - front) * k / kLayerSteps);
        // Every row the ion passes through in the layer.
        const double lowest = lr.stopped ? t.MinEnergy() : lr.energyOut;
        for (int r = 1; r <= TableRows; ++r) {
            const double e = t.rows().Energy[static_cast<std::size_t>(r)];
            if (e > lowest && e < lr.energyIn)
                samples.push_back({depthOf(LayerRangeAt(t, e)), e, true});
        }
        // The last stretch of the range, ever closer to the end.
        if (lr.stopped && rangeIn > t.MinRange()) {
            const double ratio = std::log(rangeIn / t.MinRange());
            for (int k = 1; k < kTailSteps; ++k) {
                const double residual = t.MinRange() * std::exp(ratio * k / kTailSteps);
                samples.push_back({depthOf(residual),
                                   std::min(EnergyForLayerRange(t, residual), lr.energyIn), false});
            }
        }
        std::stable_sort(samples.begin(), samples.end(),
                         [](const Sample& a, const Sample& b) { return a.depth < b.depth; });

        // keV/µm at each sample; of two samples closer than rounding, the row's.
        const double close = 1e-9 * (until - front);
        std::size_t kept = out.depthUm.size();
        for (const Sample& s : samples) {
            const double e = std::clamp(s.energy, t.MinEnergy(), t.MaxEnergy());
            const double stopping =
                LinearStoppingOf(StoppingPowerAt(t, 3, e), rho, units::KeVPerMicrometre);
            if (out.depthUm.size() > kept && s.depth - out.depthUm.back() <= close) {
                if (s.row) out.stoppingKeVPerUm.back() = stopping;
                continue;
            }
            out.depthUm.push_back(s.depth);
            out.stoppingKeVPerUm.push_back(stopping);
        }
        if (lr.stopped) {
            // The last point at Energy(1), where the table ends; the rest of the range is the
            // power law's, less than Range(1).
            out.depthUm.push_back(until);
            out.stoppingKeVPerUm.push_back(LinearStoppingOf(StoppingPowerAt(t, 3, t.MinEnergy()),
                                                            rho, units::KeVPerMicrometre));
            out.stopUm = front + LengthOf(lr.stopDepth, rho, units::Micrometre);
            break;
        }
        const double e = std::clamp(lr.energyOut, t.MinEnergy(), t.MaxEnergy());
        out.depthUm.push_back(back);
        out.stoppingKeVPerUm.push_back(
            LinearStoppingOf(StoppingPowerAt(t, 3, e), rho, units::KeVPerMicrometre));
    }
    return out;
}

}  // namespace alpharange::calc
