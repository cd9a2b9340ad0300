// Targets made from the built tables for the transport tests, and the one angle object they share.
#pragma once

#include <limits>
#include <string>

#include "calc/quantity.h"
#include "transport/run.h"
#include "transport/target.h"

namespace alpharange::transport::testing {

// The process's angles (the stored grid is built once).
const ScatteringAngle& Angles();

// A layer of the built table at relative ("qe/79-Au.qe") with its line-3 composition, of the
// given mass thickness (g/cm2; infinite by default).
TargetLayer Layer(const std::string& relative,
                  double massThickness = std::numeric_limits<double>::infinity(),
                  const SchemeSettings& scheme = {});

// A thickness as typed ("12um"), known to read.
calc::Quantity Thickness(const char* text);

// Runs ions 0 to ions - 1 of seed 7 at energyMeV on threads (1 by default).
RunOutcome Run(const Target& target, double energyMeV, std::uint64_t ions, int threads = 1,
               std::uint64_t firstIon = 0);

}  // namespace alpharange::transport::testing
