// A transport run from Python that Ctrl+C ends: the ions followed on threads of their own while
// the interpreter's thread looks for signals, so that a KeyboardInterrupt is raised within a
// fraction of a second of the key, with what was followed kept.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <functional>

#include "transport/run.h"

namespace alpharange::python {

// Runs run(cancel) on a thread of its own with the interpreter's lock released, while the
// interpreter's thread looks for signals every 50 ms; a signal whose handler raises sets cancel,
// and once run has returned, gives true with the handler's exception pending (RaiseWithResult
// raises it). An exception of run is raised as it is.
bool RunWatchingSignals(const std::function<void(const std::atomic<bool>& cancel)>& run);

// Raises the pending exception of a signal with the attribute `result` set to result().
[[noreturn]] void RaiseWithResult(const std::function<pybind11::object()>& result);

// Runs request (its cancel flag is the run's own) with the interpreter's lock released. A signal
// whose handler raises (Ctrl+C's KeyboardInterrupt) cancels the run; once the workers have
// finished the ions they took, the exception is raised with the attribute `result` set to
// partial(outcome), what was followed.
transport::RunOutcome RunInterruptibly(
    const transport::Target& target, const transport::ScatteringAngle& angles,
    const transport::HistorySettings& settings, transport::RunRequest request,
    const std::function<pybind11::object(transport::RunOutcome&&)>& partial);

}  // namespace alpharange::python
