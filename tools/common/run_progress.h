// A Monte Carlo run's progress bar on standard error (only when it is a terminal), and Ctrl+C as
// a request to end the run with what was followed so far (alpharange-mc, alpharange-rbs).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace alpharange::tools {

// Set by SIGINT (and SIGTERM) once Interruptible() has been called.
const std::atomic<bool>& InterruptFlag();
void Interruptible();

// A progress callback for total ions drawing a bar on standard error at most five times a second,
// after the program's name; nothing when standard error is not a terminal. ClearProgress() takes
// the bar away.
std::function<void(std::uint64_t)> ProgressBar(const char* program, std::uint64_t total);
void ClearProgress();

}  // namespace alpharange::tools
