#include "transport/run.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace alpharange::transport {

RunOutcome RunIons(const Target& target, const ScatteringAngle& angles,
                   const HistorySettings& settings, const RunRequest& request) {
    const auto started = std::chrono::steady_clock::now();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto threads = static_cast<std::uint64_t>(std::max<std::uint64_t>(
        1, std::min<std::uint64_t>(
               request.threads > 0 ? static_cast<std::uint64_t>(request.threads) : cores,
               std::max<std::uint64_t>(1, request.ions))));
    std::atomic<std::uint64_t> next{0}, done{0};
    // the workers' tallies: their own, or queues to histograms they share
    std::optional<SharedTally> shared;
    std::vector<Tally> own;
    std::vector<Tally*> tallies;
    if (threads > 1 && HistogramBytes(request.histograms) > request.ownHistogramBytes) {
        shared.emplace(request.histograms);
        for (std::uint64_t t = 0; t < threads; ++t) tallies.push_back(&shared->AddWorker());
    } else {
        own.reserve(threads);
        for (std::uint64_t t = 0; t < threads; ++t)
            tallies.push_back(&own.emplace_back(request.histograms));
    }
    std::mutex progressLock;
    const auto work = [&](std::size_t t) {
        Tally& tally = *tallies[t];
        // ions taken at a time: doubled while a take lasts under 5 ms, halved above 20 ms, so
        // that a cancel waits for little more than a take
        std::uint64_t chunk = 1;
        for (;;) {
            if (request.cancel && request.cancel->load(std::memory_order_relaxed)) return;
            const std::uint64_t begin = next.fetch_add(chunk);
            if (begin >= request.ions) return;
            const std::uint64_t end = std::min(request.ions, begin + chunk);
            const auto taken = std::chrono::steady_clock::now();
            for (std::uint64_t i = begin; i < end; ++i)
                FollowIon(target, angles, settings, request.firstIon + i, tally);
            const auto lasted = std::chrono::steady_clock::now() - taken;
            if (lasted < std::chrono::milliseconds(5) && chunk < 64) chunk *= 2;
            if (lasted > std::chrono::milliseconds(20) && chunk > 1) chunk /= 2;
            const std::uint64_t total = done.fetch_add(end - begin) + (end - begin);
            if (request.progress) {
                std::unique_lock lock(progressLock, std::try_to_lock);
                if (lock.owns_lock()) request.progress(total);
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& th : pool) th.join();
    // every take was finished: the ions followed are the first of the run's
    const std::uint64_t followed = std::min(next.load(), request.ions);
    RunOutcome outcome;
    outcome.partial = followed < request.ions;
    outcome.followed = followed;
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
