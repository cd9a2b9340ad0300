// A job on a thread of its own, whose progress and outcome reach the owner's thread through
// queued calls: one job at a time; a new one, or the owner going away, ends the one before, and
// nothing of a job that was ended arrives after it. The window's Monte Carlo run and its fit are
// two.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace alpharange::platform {

class BackgroundRun : public QObject {
    Q_OBJECT
  public:
    // What a job calls, from its thread, to have a call made on the owner's thread; a call of a
    // job ended since is dropped.
    using Deliver = std::function<void(std::function<void()>)>;
    // The job: it watches cancel, may deliver calls while it works, and gives back the call that
    // hands its outcome over, made on the owner's thread once Running() is false.
    using Job = std::function<std::function<void()>(const std::atomic<bool>& cancel,
                                                    const Deliver& deliver)>;

    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;  // ends a job under way and waits for its thread

    // Starts job, ending any job under way (whose outcome then never arrives).
    void Start(Job job);
    // Asks the job under way to end early: its outcome still arrives.
    void Cancel();
    // Ends the job under way and drops it: nothing more arrives from it.
    void Abandon();
    bool Running() const { return running_; }

  private:
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::uint64_t generation_ = 0;  // of the job whose outcome is awaited
    bool running_ = false;
};

}  // namespace alpharange::platform
