// Ions 0 to ions - 1 followed on worker threads in order of their index: each worker takes a few
// at a time (as many as take some milliseconds, at most 64) and finishes what it took, so that a
// cancelled run has followed the first ions and no others, within some tens of milliseconds of
// the request (or one ion's time, when an ion takes longer). Every run of ions over threads
// (transport/run.h, the backscattering spectrum of ion_beam/) takes them so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace alpharange::transport {

// The workers a run of ions takes: threads (0: every core), at most one an ion, at least one.
std::size_t WorkerCount(int threads, std::uint64_t ions);

struct OrderedRun {
    std::uint64_t followed = 0;  // ions 0 to followed - 1
    bool partial = false;        // cancelled before every ion was followed
};

// follow(worker, index) for every index on `workers` threads (worker 0 the caller's); progress,
// when set, is called now and then from one thread with the ions done so far; cancel, when set,
// ends the run early.
OrderedRun RunInOrder(std::uint64_t ions, std::size_t workers, const std::atomic<bool>* cancel,
                      const std::function<void(std::uint64_t done)>& progress,
                      const std::function<void(std::size_t worker, std::uint64_t index)>& follow);

}  // namespace alpharange::transport
