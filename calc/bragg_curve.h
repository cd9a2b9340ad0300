// The Bragg curve of an ion through a stack: its total stopping power per length against depth,
// as samples to be drawn point to point.
//
// Where the samples lie: equal depth steps over the whole curve (a linear depth axis), steps in
// geometric progression from below the first layer's thickness (a logarithmic one), a few equal
// steps in every layer however thin, both sides of every boundary, every table row whose energy
// the ion passes through in a layer, and residual ranges in geometric progression down to Range(1)
// in the layer where the ion stops (the last millimetres, where the curve rises and falls).
// Between two rows the stopping power is a power law of the energy, so its largest value in a
// layer is at a row or at an edge: the largest sample is the curve's peak, the table's largest
// S·rho when the ion stops in that material.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/result.h"
#include "calc/stack.h"

namespace alpharange::calc {

struct BraggLayerSpan {
    std::string name;  // the material's title
    double startUm = 0;
    double endUm = 0;
    double density = 0;  // g/cm3 of the layer's material
};

struct BraggCurve {
    std::vector<double> depthUm;           // ascending; equal depths at a boundary (both materials)
    std::vector<double> stoppingKeVPerUm;  // the same length as depthUm
    std::vector<BraggLayerSpan> layers;    // front to back, as far as the ion gets
    std::optional<double> stopUm;          // depth of the stopping point; none: the ion gets out
};

// The curve of the ion that passed layers as passed says (PassStack's result for them). The
// energy at a depth is the layer's inverse range of the residual range, so the curve and the
// stack's energies agree. Fails when a layer's table states no density (depths need every one).
Result<BraggCurve> BraggCurveThrough(std::span<const Layer> layers,
                                     std::span<const LayerResult> passed);

}  // namespace alpharange::calc
