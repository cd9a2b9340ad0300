#include "platform/background_run.h"

#include <QMetaObject>

namespace alpharange::platform {

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun() { Abandon(); }

void BackgroundRun::Cancel() {
    if (cancel_) cancel_->store(true);
}

void BackgroundRun::Abandon() {
    Cancel();
    ++generation_;
    running_ = false;
    if (worker_.joinable()) worker_.join();
}

void BackgroundRun::Start(Job job) {
    Abandon();
    const std::uint64_t generation = generation_;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    worker_ = std::thread([this, generation, cancel = cancel_, job = std::move(job)] {
        const Deliver deliver = [this, generation](std::function<void()> call) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, call = std::move(call)] {
                    if (generation == generation_) call();
                },
                Qt::QueuedConnection);
        };
        std::function<void()> outcome = job(*cancel, deliver);
        QMetaObject::invokeMethod(
            this,
            [this, generation, outcome = std::move(outcome)] {
                if (generation != generation_) return;
                running_ = false;
                outcome();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace alpharange::platform
