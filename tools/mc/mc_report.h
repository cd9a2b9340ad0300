// What a run reports, from its record alone (so that a merge reports the same way): the
// fractions, the stopped ions' projected depth and its moments with their standard errors, the
// lateral spread, the path, the displacements, the energy balance per ion; as text, CSV or JSON,
// and the histograms as CSV.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/common/text_output.h"
#include "transport/histograms_csv.h"
#include "transport/run_record.h"

namespace alpharange::tools::mc {

using transport::RunRecord;
using transport::Statistics;
using transport::StatisticsOf;

struct ReportExtras {
    std::vector<std::string> layers;  // "gold 1.93e-3 g/cm2", for the text output
    bool withHistograms = false;      // JSON: add the histograms
    // the ions the run was asked for, for the text of an interrupted run: the rest to follow
    std::optional<transport::Slice> asked;
};

// The report in format, one document.
std::string Report(const RunRecord& record, OutputFormat format, const ReportExtras& extras);

using transport::HistogramsCsv;

}  // namespace alpharange::tools::mc
