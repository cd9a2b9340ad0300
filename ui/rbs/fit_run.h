// A fit of the backscattering window on a thread of its own: the core's FitSample over the
// window's sample (whose tables it holds, so that no edit in the window reaches it), its progress
// and outcome handed back to the window's thread through queued calls. One fit at a time; a new
// one, or the owner going away, ends the one before.
#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "calc/result.h"
#include "ion_beam/sample_fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"

namespace alpharange {

struct FitRequest {
    std::vector<double> measured;
    std::vector<ion_beam::ChannelWindow> windows;  // none: every channel
    std::vector<std::string> names;                // as ion_beam/sample_fit.h names them
    ion_beam::Sample sample;
    ion_beam::Experiment setup;
};

struct FitOutcome {
    calc::Result<ion_beam::SampleFit> fit = calc::Error{"not fitted"};
    // The spectrum at the best values, by the same Simulate that every front end calls.
    calc::Result<ion_beam::Spectrum> best = calc::Error{"not fitted"};
};

class FitRun : public QObject {
    Q_OBJECT
  public:
    explicit FitRun(QObject* parent = nullptr);
    ~FitRun() override;  // ends a fit under way and waits for its thread

    void Start(FitRequest request);
    // Ends the fit under way early: Finished still comes, refused with ion_beam::FitCancelled.
    void Cancel();
    // Ends the fit under way and drops it: nothing more comes from it.
    void Abandon();
    bool Running() const { return running_; }
    const FitOutcome& Outcome() const { return outcome_; }

  signals:
    // After each iteration of the fit.
    void Progress(int iteration, int maxIterations, double chiSquare);
    void Finished();

  private:
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::uint64_t generation_ = 0;  // of the fit whose outcome is awaited
    bool running_ = false;
    FitOutcome outcome_;
};

}  // namespace alpharange
