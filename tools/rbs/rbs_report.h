// How alpharange-rbs writes a spectrum and a fit: a summary for people, one row a channel as CSV,
// or everything as JSON, numbers in shortest round-trip form in CSV and JSON.
#pragma once

#include <string>
#include <vector>

#include "ion_beam/sample_fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "tools/common/text_output.h"
#include "tools/rbs/rbs_options.h"

namespace alpharange::tools::rbs {

// The simulated spectrum of sample; notes are the sample's own (ion_beam::MakeSample's), before
// the spectrum's.
std::string SimulationReport(const RbsOptions& options,
                             const std::vector<ion_beam::SampleLayer>& sample,
                             const ion_beam::Spectrum& spectrum,
                             const std::vector<std::string>& notes);

// The fit, with the spectrum at its best values.
std::string FitReport(const RbsOptions& options, const ion_beam::SampleFit& fit,
                      const std::vector<double>& measured, const ion_beam::Spectrum& best,
                      const std::vector<std::string>& notes);

}  // namespace alpharange::tools::rbs
