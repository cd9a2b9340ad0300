#include "ui/rbs/fit_run.h"

#include <QMetaObject>

namespace alpharange {

FitRun::FitRun(QObject* parent) : QObject(parent) {}

FitRun::~FitRun() { Abandon(); }

void FitRun::Cancel() {
    if (cancel_) cancel_->store(true);
}

void FitRun::Abandon() {
    Cancel();
    ++generation_;
    running_ = false;
    if (worker_.joinable()) worker_.join();
}

void FitRun::Start(FitRequest request) {
    Abandon();
    const std::uint64_t generation = generation_;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    worker_ =
        std::thread([this, generation, cancel = cancel_, request = std::move(request)]() mutable {
            ion_beam::FitControl control;
            control.cancel = cancel.get();
            control.progress = [this, generation](int iteration, int most, double chi) {
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, iteration, most, chi] {
                        if (generation == generation_) emit Progress(iteration, most, chi);
                    },
                    Qt::QueuedConnection);
            };
            auto outcome = std::make_shared<FitOutcome>();
            outcome->fit = ion_beam::FitSample(request.measured, request.windows, request.names,
                                               request.sample.layers, request.setup, control);
            if (outcome->fit)
                outcome->best = ion_beam::Simulate(outcome->fit->sample, outcome->fit->setup);
            QMetaObject::invokeMethod(
                this,
                [this, generation, outcome] {
                    if (generation != generation_) return;
                    outcome_ = std::move(*outcome);
                    running_ = false;
                    emit Finished();
                },
                Qt::QueuedConnection);
        });
}

}  // namespace alpharange
