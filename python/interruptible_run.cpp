#include "python/interruptible_run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace py = pybind11;

namespace alpharange::python {
namespace {

// How often the interpreter's thread looks for a signal while the ions run.
constexpr auto SignalsEvery = std::chrono::milliseconds(50);

}  // namespace

bool RunWatchingSignals(const std::function<void(const std::atomic<bool>& cancel)>& run) {
    std::atomic<bool> cancel{false};
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    std::exception_ptr failure;
    bool signalled = false;
    {
        py::gil_scoped_release unlocked;
        std::thread runner([&] {
            try {
                run(cancel);
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard guard(lock);
            finished = true;
            ended.notify_one();
        });
        std::unique_lock wait(lock);
        while (!ended.wait_for(wait, SignalsEvery, [&] { return finished; })) {
            if (signalled) continue;
            wait.unlock();
            {
                // the handlers run here, on the interpreter's thread, and an exception they raise
                // stays set in its state until it is raised below
                py::gil_scoped_acquire interpreter;
                signalled = PyErr_CheckSignals() != 0;
            }
            if (signalled) cancel.store(true);
            wait.lock();
        }
        wait.unlock();
        runner.join();
    }
    if (failure) {
        if (signalled) PyErr_Clear();
        std::rethrow_exception(failure);
    }
    return signalled;
}

void RaiseWithResult(const std::function<py::object()>& result) {
    // the signal's exception, with what was done set aside on it
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    try {
        const py::object r = result();
        if (value && PyObject_SetAttrString(value, "result", r.ptr()) != 0) PyErr_Clear();
    } catch (...) {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        throw;
    }
    PyErr_Restore(type, value, traceback);
    throw py::error_already_set();
}

transport::RunOutcome RunInterruptibly(
    const transport::Target& target, const transport::ScatteringAngle& angles,
    const transport::HistorySettings& settings, transport::RunRequest request,
    const std::function<py::object(transport::RunOutcome&&)>& partial) {
    transport::RunOutcome outcome;
    const bool signalled = RunWatchingSignals([&](const std::atomic<bool>& cancel) {
        request.cancel = &cancel;
        outcome = transport::RunIons(target, angles, settings, request);
    });
    if (!signalled) return outcome;
    RaiseWithResult([&] { return partial(std::move(outcome)); });
    return outcome;
}

}  // namespace alpharange::python
