// The run's progress bar on standard error (only when it is a terminal), and Ctrl+C as a request
// to end the run with what was followed so far.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace alpharange::tools::mc {

// Set by SIGINT (and SIGTERM) once Interruptible() has been called.
const std::atomic<bool>& InterruptFlag();
void Interruptible();

// A progress callback for total ions drawing a bar on standard error at most five times a second;
// nothing when standard error is not a terminal. ClearProgress() takes the bar away.
std::function<void(std::uint64_t)> ProgressBar(std::uint64_t total);
void ClearProgress();

}  // namespace alpharange::tools::mc
