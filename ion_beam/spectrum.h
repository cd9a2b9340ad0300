// The backscattering spectrum of a layered sample: the counts a detector records channel by
// channel, in total and by isotope, element and layer, from the stopping of each layer, the
// kinematics and cross sections of ion_beam/, energy straggling and the detector's resolution.
//
// The method (docs/ion_beam.md): each layer is cut into slabs thin enough that the detected
// energy changes by a fraction of the resolution across one; for each slab and isotope the
// energies in, after the collision and out follow from the range-energy relation of each layer
// the ion crosses (E = Energy(Range(E_before) - path)), without step-size error; the cross
// section is integrated over the slab's energies (Simpson's rule); the slab's counts spread
// evenly over its detected energies and, with the straggling and resolution variance, as a
// Gaussian of each, so that each channel takes the exact integral (error functions) of a box
// convolved with a Gaussian.
#pragma once

#include <string>
#include <vector>

#include "calc/result.h"
#include "ion_beam/cross_section.h"
#include "ion_beam/kinematics.h"
#include "ion_beam/sample.h"

namespace alpharange::ion_beam {

// Channel to energy: channel ch covers [E(ch), E(ch + 1)) keV, E(ch) = offset + slope ch +
// quadratic ch^2.
struct Calibration {
    double offsetKeV = 0;
    double slopeKeVPerChannel = 2;
    double quadraticKeV = 0;
    double EnergyKeV(double channel) const {
        return offsetKeV + slopeKeVPerChannel * channel + quadraticKeV * channel * channel;
    }
};

// The channel, a fraction, whose lower boundary is keV: the calibration inverted (NaN where no
// channel at or above 0 maps to it).
double ChannelAt(const Calibration& calibration, double keV);

// A detector resolution of its own for the signal of one element (keV FWHM), in place of the
// detector's.
struct ElementResolution {
    int z = 0;
    double fwhmKeV = 0;
};

struct Experiment {
    double energyMeV = 2;            // of the beam
    double energySpreadFwhmKeV = 0;  // of the beam, a Gaussian
    int ionMassNumber = 4;           // 4 or 3
    double thetaDeg = 170;           // scattering angle
    double alphaDeg = 0;             // incidence angle
    double phiDeg = 0;               // detector azimuth, for Geometry::General
    Geometry geometry = Geometry::Ibm;
    double solidAngleMsr = 1;
    double ions = 1e-6 / 1.602176634e-19;  // the fluence: 1 uC of He+ (the SI elementary charge)
    int channels = 1024;
    Calibration calibration;
    double resolutionFwhmKeV = 15;  // the detector's
    bool straggling = true;
    Screening screening = Screening::Andersen;
    double lowCutKeV = 100;  // counts below this detected energy are left out
    // The detector's FWHM grows by this much (keV) per MeV detected: resolutionFwhmKeV + this E.
    double resolutionKeVPerMeV = 0;
    std::vector<ElementResolution> elementResolutions;  // per element, in place of the detector's
    // Geometric spread: a detector aperture of this diameter at this distance from the beam
    // spot, and the beam spot's diameter (mm); none while the distance is 0.
    double detectorDiameterMm = 0, detectorDistanceMm = 0, beamSpotMm = 0;
    // Pile-up at this count rate (counts/s) with this pulse-pair resolving time (us); none at 0.
    double countRate = 0, pulsePairTimeUs = 1;
};

// The detector's resolution (keV FWHM) for the signal of element z detected at keV.
double DetectorFwhmKeV(const Experiment& setup, int z, double keV);

// The deviation (radians) of the scattering angle over the detector's aperture and the beam
// spot, each a uniform disc whose projection on the scattering plane has the deviation of a
// quarter of its diameter seen from the other: sqrt((D/4L)^2 + (d cos(beta)/(4 L cos(alpha)))^2).
double GeometricAngleDeviation(const Experiment& setup);

enum class PartialKind { Isotope, Element, Layer, PileUp };

struct Partial {
    std::string name;  // "Au-197", "Au", "layer 1 (Au)"
    PartialKind kind = PartialKind::Isotope;
    std::vector<double> counts;  // per channel
};

// Where an element's signal begins: the energy detected from its atoms at the front of its first
// layer (that of the surface for the top layer: K E0), per isotope.
// One point of a depth scale: at this depth into a layer, the energy detected from it.
struct DepthPoint {
    double tfu = 0;            // 1e15 atoms/cm2 from the layer's front
    double massThickness = 0;  // g/cm2 of the natural material, the same depth
    double energyKeV = 0;      // detected
};

struct Edge {
    std::string isotope;
    int layer = 0;  // 1-based
    double kinematicFactor = 0;
    double energyKeV = 0;  // detected, from the layer's front
    // Energy to depth through the layer: DepthScalePoints points evenly in depth from its front
    // to its back, or to where the signal falls below the low cut (a substrate's end).
    std::vector<DepthPoint> depthScale;
};

inline constexpr int DepthScalePoints = 11;

struct Spectrum {
    std::vector<double> edgesKeV;  // channels + 1 channel boundaries
    std::vector<double> total;     // per channel
    std::vector<Partial> partials;
    std::vector<Edge> edges;
    std::vector<std::string> notes;  // where the result is less sure than it looks
};

// Refuses a setup that cannot give a backscattering spectrum: theta at or below 90 degrees or
// not below 180, alpha or beta at 90 degrees or more, an energy or a count that is not finite
// and positive, a calibration that maps a channel to a negative or falling energy, a resolution,
// a size or a rate below 0, a detector or spot without its distance, a pile-up probability
// (count rate times pulse-pair time) above FirstOrderPileUpLimit.
calc::Result<void> CheckExperiment(const Experiment& setup);

// Refuses what Simulate refuses before it simulates: the experiment (CheckExperiment), the sample
// (CheckSample) and a beam energy outside a layer's table, naming the layer.
calc::Result<void> CheckSimulation(const std::vector<SampleLayer>& sample, const Experiment& setup);

// The name of layer k's partial spectrum: "layer 1 (Au)".
std::string LayerName(std::size_t k, const SampleLayer& layer);

calc::Result<Spectrum> Simulate(const std::vector<SampleLayer>& sample, const Experiment& setup);

}  // namespace alpharange::ion_beam
