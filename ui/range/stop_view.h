// The range window's "Where ions stop" view, beside the Bragg curve: the number of ions and the
// seed of a Monte Carlo run over the window's material or stack, Run and Cancel, the run's
// progress, its result line and its depth profiles.
//
// The window says what a run is over (Inputs) and what its boxes say now (Signature); a result
// is shown only while the boxes still say what it was run for. An edit of the material, a
// density, the energy or the layers ends a run under way and clears a result shown, so that no
// number on the screen is for other inputs than the boxes'.
#pragma once

#include <QElapsedTimer>
#include <QGroupBox>
#include <functional>
#include <optional>
#include <string>

#include "calc/result.h"
#include "platform/result_label.h"
#include "ui/range/stop_run.h"

class QComboBox;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace alpharange {

class StopProfilePlot;

struct StopInputs {
    StopRunRequest request;   // ions and seed are the view's
    bool lengths = false;     // the one material has a density to show lengths with
    std::string description;  // what the run is of, for the captions of exports
};

class StopView : public QGroupBox {
    Q_OBJECT
  public:
    explicit StopView(QWidget* parent = nullptr);
    ~StopView() override;

    QLineEdit* IonsBox = nullptr;
    QLineEdit* SeedBox = nullptr;
    QCheckBox* CascadesBox = nullptr;      // the recoil cascades followed too
    QLineEdit* DisplacementBox = nullptr;  // "Si=15,C=28" in eV; empty: the defaults
    QPushButton* RunButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QProgressBar* Progress = nullptr;
    platform::ResultLabel* StopMessage = nullptr;  // a refusal, or what the run is doing
    platform::ResultLabel* StopResult = nullptr;
    StopProfilePlot* StopProfile = nullptr;
    // What the plot shows of a run: its depth profiles, or the energies or the angles of the ions
    // that leave (the histograms alpharange-mc writes).
    QComboBox* PlotChoice = nullptr;
    enum Plot { DepthProfiles, LeavingEnergies, LeavingAngles };

    // Set by the window: the run over its boxes, or why there is none; and what its boxes say.
    std::function<calc::Result<StopInputs>()> Inputs;
    std::function<std::string()> Signature;

    // Starts a run over Inputs (Run does this), or shows why there is none.
    void StartRun();
    // The window's boxes may have changed: see the header's comment.
    void InputsChanged();
    // Ends a run under way (the window closing): nothing of it is shown, why is instead.
    void EndRun(const QString& why);

    bool Running() const { return run_.Running(); }
    // The run whose result is shown; none while nothing is.
    const StopRunResult* Shown() const { return shown_ ? &run_.Result() : nullptr; }
    int Threads() const { return threads_; }
    void SetThreads(int threads) { threads_ = threads; }

  signals:
    // A run has finished and its outcome (a result, partial or whole, or a refusal) is shown.
    void RunShown();

  private:
    void Finished();
    void ShowProgress(quint64 done, quint64 asked);
    void ClearResult(const QString& message);
    void Drop(const QString& why);  // ends any run, clears any result, and says why
    void SetRunning(bool running);
    void ShowPlot();  // the shown run's plot that PlotChoice names

    StopRun run_;
    std::string runSignature_;  // the boxes' signature of the run under way or shown
    bool lengths_ = false;
    bool shown_ = false;
    int threads_ = 0;          // 0: the run's default
    std::string description_;  // of the run under way or shown
    QElapsedTimer started_;    // when the run under way started
};

}  // namespace alpharange
