// A run: ions firstIon to firstIon + ions - 1 followed on worker threads, each thread into a
// tally of its own, merged at the end. An ion's history depends only on the seed and its index,
// and tallies merge exactly, so the result is the same bit for bit for any number of threads and
// any split of the indices into runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "transport/history.h"
#include "transport/tally.h"

namespace alpharange::transport {

struct RunRequest {
    std::uint64_t ions = 1000;
    std::uint64_t firstIon = 0;
    int threads = 0;  // 0: every core
    HistogramSettings histograms;
    // Called now and then from one thread with the ions done so far.
    std::function<void(std::uint64_t done)> progress;
    const std::atomic<bool>* cancel = nullptr;  // set: the run ends early, with what was done
};

struct RunOutcome {
    Tally tally;
    bool partial = false;  // cancelled before every ion was followed
    double seconds = 0;    // wall time of the ions
};

RunOutcome RunIons(const Target& target, const ScatteringAngle& angles,
                   const HistorySettings& settings, const RunRequest& request);

}  // namespace alpharange::transport
