// The Bragg curve of a stack as a person reads it: against depth in µm and keV/µm, or, for layers
// of very different densities, against mass thickness (mg/cm2) and MeV cm2/g, so that the ion's
// own peak where it stops can be seen; the peak named; the depth unit that keeps the numbers
// short. Every front end that draws the curve asks here.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "calc/bragg_curve.h"

namespace alpharange::calc {

// Layers whose densities differ more than this are drawn against mass thickness: in keV/µm and
// µm a gas behind a foil is a flat line at the bottom of a long axis, and its Bragg peak, where
// the ion stops, cannot be seen.
inline constexpr double MassAxesDensityRatio = 3;

// The samples of a curve (calc/bragg_curve.h) and, when not empty, of a beam's beside it.
struct BraggSamples {
    std::span<const double> depthUm, stoppingKeVPerUm;
    std::span<const BraggLayerSpan> layers;
    std::optional<double> stopUm;
    std::span<const double> beamDepthUm, beamKeVPerUm;
    double beamSigmaUm = 0;
};

// What the axes show: the samples' depths (µm) and stopping powers (keV/µm), or with mass set,
// mass thickness (mg/cm2) and mass stopping power (MeV cm2/g), sample for sample.
struct BraggView {
    bool mass = false;
    std::vector<double> depth, stopping, beamDepth, beamStopping;
    std::vector<BraggLayerSpan> layers;  // in the view's depth unit
    std::optional<double> stop;
    double beamSigma = 0;
    int peak = -1;  // BraggPeakIndex
};

// Whether layers differ in density more than MassAxesDensityRatio (each with a density).
bool WantsMassAxes(std::span<const BraggLayerSpan> layers);

// The Bragg peak: the sample of largest stopping power in the layer where the ion stops (anywhere
// when it gets out), or -1 for an empty curve. A denser layer in front may have a higher stopping
// power per length than the ion's own peak.
int BraggPeakIndex(const BraggSamples& s);

BraggView BraggViewOf(const BraggSamples& s);

// The depth axis's unit, whichever keeps the numbers short for a largest depth maxDepth in the
// view's unit: µm, mm or cm of a length, µg/cm², mg/cm² or g/cm² of a mass thickness; perUm is
// per the view's unit (µm or mg/cm2).
struct DepthUnit {
    double perUm;
    const char* name;
};
DepthUnit BraggDepthUnit(double maxDepth, bool mass);

}  // namespace alpharange::calc
