// A fit of a sample and an experiment to a measured spectrum, by the names a user gives the
// values to vary: "thickness1", "thickness2", ... (the layers' areal densities, 1e15 atoms/cm2),
// "ratio1:O", ... (the atoms of an element per atom of the layer's other elements, whose ratios to
// each other stay fixed: the x of SiO_x; the layer's stopping stays its table's), "fluence" (ions),
// "energy" (the beam's, keV), "slope", "offset", "quadratic" (the calibration, keV), "resolution"
// (the detector's, keV FWHM), "spread" (the beam's, keV FWHM). The names, their units and how each
// maps onto the sample and the experiment are here once, for every front end.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"
#include "ion_beam/fit.h"
#include "ion_beam/sample.h"
#include "ion_beam/spectrum.h"

namespace alpharange::ion_beam {

// One value to vary, as named.
struct FitQuantity {
    std::string name;  // "thickness1"
    std::string unit;  // "1e15 at/cm2", "ions", "keV", "keV/channel", "keV/channel2"
    std::string what;  // "areal density of layer 1 (Au)"
};

// "A:B", channels A to B - 1 (a slice): whole numbers with A below B. A refusal names the text
// ("'3:3': the window is empty ..."); a front end puts where it was typed before it.
calc::Result<ChannelWindow> ParseChannelWindow(std::string_view text);

// The names a fit may vary, for help texts: "thicknessN, fluence, energy, ...".
std::string FitNames();

struct SampleFit {
    std::vector<FitQuantity> quantities;  // as named, in order
    FitResult fit;                        // values in the quantities' units
    std::vector<SampleLayer> sample;      // at the best values
    Experiment setup;                     // at the best values
};

// Fits the named values of sample and setup to measured over windows (all of it when none),
// starting from their values there. setup.channels is taken as measured's. Refuses an unknown or
// repeated name, the thickness of a substrate or of a layer the sample does not have, a value that
// starts at 0 where it must stay above it, and what FitSpectrum and Simulate refuse; control
// follows it and may end it (FitCancelled).
calc::Result<SampleFit> FitSample(const std::vector<double>& measured,
                                  std::vector<ChannelWindow> windows,
                                  std::span<const std::string> names,
                                  std::vector<SampleLayer> sample, Experiment setup,
                                  const FitControl& control = {});

}  // namespace alpharange::ion_beam
