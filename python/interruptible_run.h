// A transport run from Python that Ctrl+C ends: the ions followed on threads of their own while
// the interpreter's thread looks for signals, so that a KeyboardInterrupt is raised within a
// fraction of a second of the key, with what was followed kept.
#pragma once

#include <pybind11/pybind11.h>

#include <functional>

#include "transport/run.h"

namespace alpharange::python {

// Runs request (its cancel flag is the run's own) with the interpreter's lock released. A signal
// whose handler raises (Ctrl+C's KeyboardInterrupt) cancels the run; once the workers have
// finished the ions they took, the exception is raised with the attribute `result` set to
// partial(outcome), what was followed.
transport::RunOutcome RunInterruptibly(
    const transport::Target& target, const transport::ScatteringAngle& angles,
    const transport::HistorySettings& settings, transport::RunRequest request,
    const std::function<pybind11::object(transport::RunOutcome&&)>& partial);

}  // namespace alpharange::python
