// What alpharange-rbs is asked to do, read from its command line: the sample's words, the
// experiment, and for a fit the measured file, the values to vary and the windows. Reading refuses
// every value outside its domain with one line that names the option; nothing is run then.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ion_beam/bragg_stopping.h"
#include "ion_beam/fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "tools/common/command_line.h"
#include "tools/common/text_output.h"
#include "tools/rbs/rbs_monte_carlo.h"

namespace alpharange::tools::rbs {

struct RbsOptions {
    bool fit = false;                           // fit, else simulate
    std::string measuredFile;                   // fit: MEASURED
    std::vector<ion_beam::SampleEntry> layers;  // from the words or --layers
    std::optional<std::string> layerFile;       // --layers, read by the caller
    ion_beam::Experiment setup;
    std::optional<double> chargeMicroC;  // --charge, to report the fluence by
    int chargeState = 1;
    bool channelsGiven = false;
    std::vector<std::string> fitNames;               // --fit
    std::vector<ion_beam::ChannelWindow> windows;    // --window
    std::optional<std::string> composition, tables;  // --composition, --tables
    OutputFormat format = OutputFormat::Text;
    ion_beam::StoppingRule stopping = ion_beam::StoppingRule::Own;  // --stopping
    std::optional<std::string> idfFile;                             // --idf
    MonteCarloOptions monteCarlo;                                   // simulate --monte-carlo
};

struct OptionsRead {
    RbsOptions options;
    std::string error;  // "" when read
    int code = 0;
};

std::vector<OptionRule> OptionRules();

// Reads a parsed command line: words[0] is simulate or fit. The experiment is start with the
// options given applied over it (start: a measured file's own). A fit may leave the layers out,
// for a measured file that states them.
OptionsRead ReadOptions(const CommandLine& line, const ion_beam::Experiment& start = {});

}  // namespace alpharange::tools::rbs
