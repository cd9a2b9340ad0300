/*
 * Runs a fit, then a simulation of its best values, on a background thread, and hands progress and
 * the outcome back as closures that alone touch the object.
 */
#include "ui/rbs/fit_run.h"

#include <memory>

namespace alpharange {

void FitRun::Start(FitRequest request) {
    run_.Start([this, request = std::move(request)](
                   const std::atomic<bool>& cancel,
                   const platform::BackgroundRun::Deliver& deliver) -> std::function<void()> {
        ion_beam::FitControl control;
        control.cancel = &cancel;
        control.progress = [this, &deliver](int iteration, int most, double chi) {
            deliver([this, iteration, most, chi] { emit Progress(iteration, most, chi); });
        };
        auto outcome = std::make_shared<FitOutcome>();
        outcome->fit = ion_beam::FitSample(request.measured, request.windows, request.names,
                                           request.sample.layers, request.setup, control);
        // A refused fit leaves best at its starting error, so fit is to be tested first.
        if (outcome->fit)
            outcome->best = ion_beam::Simulate(outcome->fit->sample, outcome->fit->setup);
        // outcome_ is replaced before Finished is emitted, so slots read the new one.
        return [this, outcome] {
            outcome_ = std::move(*outcome);
            emit Finished();
        };
    });
}

}  // namespace alpharange
