#include "transport/ordered_run.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace alpharange::transport {

std::size_t WorkerCount(int threads, std::uint64_t ions) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<std::size_t>(std::max<std::uint64_t>(
        1, std::min<std::uint64_t>(threads > 0 ? static_cast<std::uint64_t>(threads) : cores,
                                   std::max<std::uint64_t>(1, ions))));
}

OrderedRun RunInOrder(std::uint64_t ions, std::size_t workers, const std::atomic<bool>* cancel,
                      const std::function<void(std::uint64_t done)>& progress,
                      const std::function<void(std::size_t worker, std::uint64_t index)>& follow) {
    std::atomic<std::uint64_t> next{0}, done{0};
    std::mutex progressLock;
    const auto work = [&](std::size_t t) {
        // ions taken at a time: doubled while a take lasts under 5 ms, halved above 20 ms, so
        // that a cancel waits for little more than a take
        std::uint64_t chunk = 1;
        for (;;) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return;
            const std::uint64_t begin = next.fetch_add(chunk);
            if (begin >= ions) return;
            const std::uint64_t end = std::min(ions, begin + chunk);
            const auto taken = std::chrono::steady_clock::now();
            for (std::uint64_t i = begin; i < end; ++i) follow(t, i);
            const auto lasted = std::chrono::steady_clock::now() - taken;
            if (lasted < std::chrono::milliseconds(5) && chunk < 64) chunk *= 2;
            if (lasted > std::chrono::milliseconds(20) && chunk > 1) chunk /= 2;
            const std::uint64_t total = done.fetch_add(end - begin) + (end - begin);
            if (progress) {
                std::unique_lock lock(progressLock, std::try_to_lock);
                if (lock.owns_lock()) progress(total);
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& th : pool) th.join();
    // every take was finished: the ions followed are the first of the run's
    OrderedRun run;
    run.followed = std::min(next.load(), ions);
    run.partial = run.followed < ions;
    return run;
}

}  // namespace alpharange::transport
