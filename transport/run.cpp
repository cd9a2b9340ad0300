#include "transport/run.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "transport/ordered_run.h"

namespace alpharange::transport {

RunOutcome RunIons(const Target& target, const ScatteringAngle& angles,
                   const HistorySettings& settings, const RunRequest& request) {
    const auto started = std::chrono::steady_clock::now();
    const std::size_t threads = WorkerCount(request.threads, request.ions);
    // the workers' tallies: their own, or queues to histograms they share
    std::optional<SharedTally> shared;
    std::vector<Tally> own;
    std::vector<Tally*> tallies;
    if (threads > 1 && HistogramBytes(request.histograms) > request.ownHistogramBytes) {
        shared.emplace(request.histograms);
        for (std::size_t t = 0; t < threads; ++t) tallies.push_back(&shared->AddWorker());
    } else {
        own.reserve(threads);
        for (std::size_t t = 0; t < threads; ++t)
            tallies.push_back(&own.emplace_back(request.histograms));
    }
    const OrderedRun run =
        RunInOrder(request.ions, threads, request.cancel, request.progress,
                   [&](std::size_t t, std::uint64_t i) {
                       FollowIon(target, angles, settings, request.firstIon + i, *tallies[t]);
                   });
    RunOutcome outcome;
    outcome.partial = run.partial;
    outcome.followed = run.followed;
    if (shared) {
        outcome.tally = std::move(*shared).Merged();
    } else {
        outcome.tally = std::move(own[0]);
        for (std::size_t t = 1; t < own.size(); ++t) outcome.tally.Merge(own[t]);
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return outcome;
}

}  // namespace alpharange::transport
