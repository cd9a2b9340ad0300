// The Bragg curve as a plain value to draw: stopping power against depth through a stack, the
// layers' spans and names, and where the ion stops. Depths in µm, stopping powers in keV/µm.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/bragg_curve.h"

namespace alpharange {

using calc::BraggLayerSpan;

struct BraggPlotModel {
    std::vector<double> depthUm;           // ascending; equal depths at a boundary (both materials)
    std::vector<double> stoppingKeVPerUm;  // the same length as depthUm
    std::vector<BraggLayerSpan> layers;    // front to back, as far as the ion gets
    std::optional<double> stopUm;          // depth of the stopping point; none: the ion gets out
    // The curve of a beam of one energy, whose ranges spread by beamSigmaUm: drawn beside the
    // single ion's when not empty (its own depths, on to a few sigma past the stopping point).
    std::vector<double> beamDepthUm;
    std::vector<double> beamKeVPerUm;
    double beamSigmaUm = 0;
    bool logDepth = false;
    bool logStopping = false;
    int width = 640;  // logical pixels of the picture
    int height = 360;
    std::string message;  // shown instead of a curve when there is none ("" otherwise)
    // What the curve is of, named in every export: the energy and the layers.
    std::string title;
};

// The Bragg peak: the sample of largest stopping power in the layer where the ion stops (anywhere
// when it gets out), or -1 for an empty curve.
int PeakIndex(const BraggPlotModel& model);

}  // namespace alpharange
