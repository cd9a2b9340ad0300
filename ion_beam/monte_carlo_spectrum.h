// The backscattering spectrum from the transport Monte Carlo: each ion of the beam follows the
// transport's own flights into the sample (its multiple scattering and energy loss), and along
// its path scatterings into the detector are forced, each with its weight; each scattered ion is
// followed out towards the detector by the same flights (where it may scatter and lose energy
// again), and its exit energy is counted in the detector's channels. With plural scattering the
// spectrum has what the slab method (spectrum.h) lacks: the ions that reach the detector after
// more than one large-angle collision, below a heavy film's low-energy edge. Without it (no
// angular deflection, straight paths in and out) it is the analytic spectrum within its
// statistical error.
//
// The scheme and its weights: docs/ion_beam.md, "The Monte Carlo spectrum" (Eqs. 13-17).
// A seed gives the same spectrum bit for bit on any number of threads: every ion's numbers
// depend on (seed, ion) alone and every sum is exact (transport/exact_sum.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "calc/result.h"
#include "ion_beam/sample.h"
#include "ion_beam/spectrum.h"

namespace alpharange::ion_beam {

struct MonteCarloSettings {
    std::uint64_t ions = 100000;  // ions of the beam followed
    std::uint64_t seed = 1;
    int threads = 0;     // 0: every core
    bool plural = true;  // false: straight paths, no angular deflection
    // Called now and then from one thread with the ions done so far.
    std::function<void(std::uint64_t done)> progress;
    const std::atomic<bool>* cancel = nullptr;  // set: the run ends early, with what was done
};

struct MonteCarloSpectrum {
    // the counts for the experiment's fluence, per channel in total and by isotope, element and
    // layer; the edges and notes of the analytic spectrum
    Spectrum spectrum;
    std::vector<double> standardError;  // of the total, per channel
    std::uint64_t ions = 0;             // followed: ions 0 to ions - 1 of the seed
    bool partial = false;               // cancelled before every ion asked for was followed
    double seconds = 0;                 // wall time of the ions, after the set-up
};

// Refuses what Simulate refuses, helium-3 (the transport follows helium-4), ions and threads
// outside the transport's domains (transport/run_limits.h), and channels and isotopes that would
// take more than 1 GiB a thread to count.
calc::Result<MonteCarloSpectrum> SimulateMonteCarlo(const std::vector<SampleLayer>& sample,
                                                    const Experiment& setup,
                                                    const MonteCarloSettings& settings);

}  // namespace alpharange::ion_beam
