// A fit of the backscattering window on a thread of its own: the core's FitSample over the
// window's sample (whose tables it holds, so that no edit in the window reaches it), its progress
// and outcome handed back to the window's thread through queued calls. One fit at a time; a new
// one, or the owner going away, ends the one before.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "calc/result.h"
#include "ion_beam/sample_fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "platform/background_run.h"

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
    explicit FitRun(QObject* parent = nullptr) : QObject(parent) {}

    void Start(FitRequest request);
    // Ends the fit under way early: Finished still comes, refused with ion_beam::FitCancelled.
    void Cancel() { run_.Cancel(); }
    // Ends the fit under way and drops it: nothing more comes from it.
    void Abandon() { run_.Abandon(); }
    bool Running() const { return run_.Running(); }
    const FitOutcome& Outcome() const { return outcome_; }

  signals:
    // After each iteration of the fit.
    void Progress(int iteration, int maxIterations, double chiSquare);
    void Finished();

  private:
    FitOutcome outcome_;
    platform::BackgroundRun run_;  // last: its thread ends before the rest goes
};

}  // namespace alpharange
