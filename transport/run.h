// A run: ions firstIon to firstIon + ions - 1 followed on worker threads, each thread into a
// tally of its own, merged at the end. An ion's history depends only on the seed and its index,
// and tallies merge exactly, so the result is the same bit for bit for any number of threads and
// any split of the indices into runs.
//
// A worker holds histograms of its own up to ownHistogramBytes; larger ones (many depth bins) are
// shared by the workers, each queueing its additions, so that a run's memory is its histograms
// once and a few hundred KiB a worker (2.4 KiB a depth bin: 240 MiB at the most bins).
//
// The workers take the ions in order, a few at a time (as many as take some milliseconds, at
// most 64), and finish what they took: a cancelled run has followed the first ions of its
// indices and no others, within some tens of milliseconds of the request (or one ion's time,
// when an ion takes longer), so that it merges with a run of the rest.
#pragma once

#include <atomic>
#include <cstddef>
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
    // the most of histograms a worker holds of its own (HistogramBytes); larger ones are shared
    std::size_t ownHistogramBytes = std::size_t{1} << 20;
};

struct RunOutcome {
    Tally tally;
    bool partial = false;        // cancelled before every ion was followed
    std::uint64_t followed = 0;  // ions firstIon to firstIon + followed - 1, the tally's
    double seconds = 0;          // wall time of the ions
};

RunOutcome RunIons(const Target& target, const ScatteringAngle& angles,
                   const HistorySettings& settings, const RunRequest& request);

}  // namespace alpharange::transport
