// What a run's plot shows, as a plain value to draw: the depth profiles per ion and per unit of
// depth, in µm where the run's one material has a density, else in g/cm2 (energies in keV), with
// the layers' boundaries; or the energies or the angles of the ions that leave, per ion and per
// MeV or degree. On a logarithmic scale that holds every series.
#pragma once

#include <string>
#include <vector>

#include "transport/depth_profiles.h"
#include "ui/range/stop_run.h"

namespace alpharange {

struct StopProfileSeries {
    std::string name;            // the legend's text
    std::vector<double> values;  // one a bin; 0 where nothing was counted
};

// A layer's span on the depth axis, in its unit.
struct StopProfileLayer {
    std::string name;
    double start = 0, end = 0;  // end: infinity for the semi-infinite last layer
};

struct StopProfileModel {
    std::vector<double> edges;             // the bins' edges, ascending, in depthUnit
    std::string depthUnit;                 // "µm" or "g/cm²"; "MeV" or "°" for the leaving ions
    std::string axisTitle;                 // "Depth", "Energy", "Angle from the normal"
    std::string valueTitle;                // what the values are per, and their units
    std::vector<StopProfileLayer> layers;  // of a depth profile's target, front to back
    std::vector<StopProfileSeries> series;
    int width = 480;  // logical pixels of the picture
    int height = 360;
    std::string message;  // shown instead of the profiles when there are none ("" otherwise)
    std::string csv;      // the run's histograms as alpharange-mc --histograms writes them
    std::string title;    // what the run was: named in every export
};

// The model of profiles over the layers (ends in g/cm2); lengths through densityGPerCm3 when it is
// above 0.
StopProfileModel StopProfileOf(const transport::DepthProfiles& profiles, double densityGPerCm3,
                               const std::vector<StopLayer>& layers = {});

// The energies (energy true) or the angles from the normal of the ions the tally's run saw leave,
// backscattered and transmitted, per ion and per MeV or per degree.
StopProfileModel LeavingIonsOf(const transport::Tally& tally, bool energy);

}  // namespace alpharange
