// alpharange-rbs simulate --monte-carlo IONS: the spectrum from the transport Monte Carlo, its
// options (--seed, --threads, --no-plural) read apart from the others, and its report: the
// simulation's report with the run's ions, seed and plural scattering, and each channel's
// statistical error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ion_beam/monte_carlo_spectrum.h"
#include "tools/common/command_line.h"

namespace alpharange::tools::rbs {

struct RbsOptions;

struct MonteCarloOptions {
    std::optional<std::uint64_t> ions;  // --monte-carlo; none: the analytic spectrum
    std::uint64_t seed = 1;
    int threads = 0;
    bool plural = true;
};

std::vector<OptionRule> MonteCarloOptionRules();

// Reads the options into o: "" when read, else the refusal (its exit code in code). They belong
// to simulate: fit refuses them, as it refuses --seed, --threads or --no-plural without
// --monte-carlo.
std::string ReadMonteCarloOptions(const CommandLine& line, bool fit, MonteCarloOptions& o,
                                  int& code);

// The report of a Monte Carlo spectrum: the simulation report of its spectrum (text, CSV or JSON)
// with what the run was (its ions, seed, plural scattering or not, and whether it was cut short),
// and the total's standard error a channel (a CSV column, a JSON array).
std::string MonteCarloReport(const RbsOptions& options,
                             const std::vector<ion_beam::SampleLayer>& sample,
                             const ion_beam::MonteCarloSpectrum& run,
                             const std::vector<std::string>& notes);

}  // namespace alpharange::tools::rbs
