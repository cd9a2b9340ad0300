#include "transport/run.h"

#include <algorithm>
#include <chrono>
#include <mutex>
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
    constexpr std::uint64_t chunk = 64;
    std::atomic<std::uint64_t> next{0}, done{0};
    std::atomic<bool> stopped{false};
    std::vector<Tally> tallies(threads, Tally(request.histograms));
    std::mutex progressLock;
    const auto work = [&](std::size_t t) {
        Tally& tally = tallies[t];
        for (;;) {
            if (request.cancel && request.cancel->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const std::uint64_t begin = next.fetch_add(chunk);
            if (begin >= request.ions) return;
            const std::uint64_t end = std::min(request.ions, begin + chunk);
            for (std::uint64_t i = begin; i < end; ++i)
                FollowIon(target, angles, settings, request.firstIon + i, tally);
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
    RunOutcome outcome{Tally(request.histograms), stopped.load(), 0};
    for (const Tally& t : tallies) outcome.tally.Merge(t);
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return outcome;
}

}  // namespace alpharange::transport
