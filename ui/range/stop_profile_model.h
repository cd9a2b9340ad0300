// The depth profiles of a run as a plain value to draw: per ion and per unit of depth, in µm
// where the run's one material has a density, else in g/cm2, on a logarithmic scale that holds
// them all. Energies in keV.
#pragma once

#include <string>
#include <vector>

#include "transport/depth_profiles.h"

namespace alpharange {

struct StopProfileSeries {
    std::string name;            // the legend's text
    std::vector<double> values;  // one a bin; 0 where nothing was counted
};

struct StopProfileModel {
    std::vector<double> edges;  // the bins' edges, ascending, in depthUnit
    std::string depthUnit;      // "µm" or "g/cm²"
    std::string valueTitle;     // what the values are per, and their units
    std::vector<StopProfileSeries> series;
    int width = 480;  // logical pixels of the picture
    int height = 360;
    std::string message;  // shown instead of the profiles when there are none ("" otherwise)
};

// The model of profiles; lengths through densityGPerCm3 when it is above 0.
StopProfileModel StopProfileOf(const transport::DepthProfiles& profiles, double densityGPerCm3);

}  // namespace alpharange
