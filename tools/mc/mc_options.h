// What alpharange-mc is asked to do, read from its command line: the target's words, the beam,
// the number of ions and the seed, and how to write the result. Reading refuses every value
// outside its domain with one line that names the argument; nothing is run or written then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/layer_list.h"
#include "calc/quantity.h"
#include "tools/common/command_line.h"
#include "tools/common/text_output.h"
#include "transport/cascade.h"
#include "transport/displacement_energies.h"
#include "transport/history.h"

namespace alpharange::tools::mc {

struct McOptions {
    std::string material;                     // the target, behind any layers
    double energyMeV = 0;                     // the beam's
    std::optional<calc::Quantity> thickness;  // --thickness: the target's; none: semi-infinite
    std::vector<calc::LayerEntry> layers;     // in front of the target, from the entry face
    std::optional<std::string> layerFile;     // --layers, read by the caller
    std::uint64_t ions = 0, seed = 0, firstIon = 0;
    int threads = 0;  // 0: every core
    double angleDegrees = 0;
    double cutoffMeV = 5e-6;
    double energySpreadMeV = 0;  // --energy-spread, a Gaussian sigma
    bool straggling = false;     // --straggling: electronic straggling per flight
    transport::Geometry geometry = transport::Geometry::Stack;
    std::optional<std::string> histogramsFile;
    OutputFormat format = OutputFormat::Text;
    int bins = 100;
    std::optional<calc::Quantity> depthMax;          // --depth-max: the depth histograms' top
    int angleBins = 90;                              // --angle-bins
    double angleMaxDegrees = 90;                     // --angle-max: the angle histograms' top
    std::optional<std::string> composition;          // --composition: see transport::MakeTarget
    transport::DisplacementEnergies displacementEv;  // --displacement-energy, in eV by element
    std::optional<std::string> tables;               // --tables DIR
    transport::SchemeSettings scheme;                // --transfer-cut: the flight scheme's cut
    // --cascades, with --surface-binding EL=EV,... and --bulk-binding EV
    std::optional<transport::CascadeSettings> cascades;
};

struct OptionsRead {
    McOptions options;
    std::string error;  // "" when read
    int code = 0;       // ExitUsage or ExitRefused with an error
};

// The options of a run, every one of them.
std::vector<OptionRule> RunOptionRules();

// Reads a parsed command line (not merge) into options.
OptionsRead ReadRunOptions(const CommandLine& line);

}  // namespace alpharange::tools::mc
