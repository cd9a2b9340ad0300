// rbs(..., monte_carlo=IONS): the spectrum from the transport Monte Carlo, with seed, threads and
// plural, run so that Ctrl+C raises its KeyboardInterrupt with what was followed (the attribute
// `result`, marked partial).
#pragma once

#include <pybind11/pybind11.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ion_beam/monte_carlo_spectrum.h"
#include "ion_beam/sample.h"
#include "ion_beam/spectrum.h"

namespace alpharange::python {

struct MonteCarloArgs {
    pybind11::handle ions, seed, threads, plural;
};

// The spectrum's dict as rbs() gives it (its arrays, edges, layers and notes).
using SpectrumDictMaker = std::function<pybind11::dict(
    const ion_beam::Spectrum&, const std::vector<ion_beam::SampleLayer>&,
    const ion_beam::Experiment&, const std::vector<std::string>&)>;

// The run rbs() asks for, each argument read on the rule of its kind whether or not it is used;
// none when monte_carlo is None (the analytic spectrum).
std::optional<ion_beam::MonteCarloSettings> MonteCarloOf(const MonteCarloArgs& args);

// The Monte Carlo spectrum of sample in rbs()'s dict, with standard_error (the total's, a numpy
// array) and monte_carlo (ions, ions_asked, seed, plural_scattering, partial, seconds).
pybind11::dict RbsMonteCarlo(const std::vector<ion_beam::SampleLayer>& sample,
                             const ion_beam::Experiment& setup,
                             const std::vector<std::string>& notes,
                             ion_beam::MonteCarloSettings settings,
                             const SpectrumDictMaker& dictOf);

}  // namespace alpharange::python
