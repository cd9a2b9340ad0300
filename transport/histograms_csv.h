// The histograms of a run as CSV, as alpharange-mc --histograms writes them and the range window
// saves them: the depth profiles (implanted ions, electronic and nuclear deposition, damage energy
// and displacements, per ion per bin), then the energy and angle distributions of the ions that
// leave. Every number in its shortest exact form.
#pragma once

#include <string>

#include "transport/run_record.h"

namespace alpharange::transport {

std::string HistogramsCsv(const RunRecord& record);

}  // namespace alpharange::transport
