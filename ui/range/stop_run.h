// A Monte Carlo run of the range window, on a thread of its own: the target made from the window's
// tables, which it shares and which never change (an edit in the window makes a table of its own,
// so that it never reaches a run under way), the ions
// followed by the transport on every core but one, the progress and the outcome handed back to
// the window's thread through queued calls. One run at a time; a new one, or the run's owner
// going away, ends the one before.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/quantity.h"
#include "calc/table.h"
#include "calc/workspace.h"
#include "platform/background_run.h"
#include "transport/depth_profiles.h"
#include "transport/displacement_energies.h"
#include "transport/run_record.h"

namespace alpharange {

struct StopRunRequest {
    // One table per layer, front to back, and its thickness as typed; none for the semi-infinite
    // last layer.
    std::vector<std::shared_ptr<const calc::LoadedTable>> tables;
    std::vector<std::optional<calc::Quantity>> thicknesses;
    double energyMeV = 0;
    std::uint64_t ions = 10000;
    std::uint64_t seed = 1;
    int bins = 100;
    int threads = 0;        // 0: every core but one, so that the window keeps one
    bool cascades = false;  // the recoils followed too, with the default binding energies
    transport::DisplacementEnergies displacementEv;  // in place of the defaults
};

// A layer of a run's target: its material's title and where it ends (g/cm2 from the entry face;
// infinity for the semi-infinite last one).
struct StopLayer {
    std::string name;
    double endGPerCm2 = 0;
};

struct StopRunResult {
    std::string error;  // the transport's refusal; "" when the ions ran
    std::vector<StopLayer> layers;
    std::optional<transport::RunRecord> record;
    transport::DepthProfiles profiles;
    std::uint64_t asked = 0;  // the ions asked for (the record holds those followed)
};

class StopRun : public QObject {
    Q_OBJECT
  public:
    explicit StopRun(QObject* parent = nullptr);

    // Starts request, ending any run under way (whose outcome is then never delivered).
    void Start(StopRunRequest request);
    // Ends the run under way early: Finished still comes, with what was done, marked partial.
    void Cancel() { run_.Cancel(); }
    // Ends the run under way and drops it: nothing more comes from it.
    void Abandon() { run_.Abandon(); }
    bool Running() const { return run_.Running(); }
    // The outcome of the last run that finished (Finished has come).
    const StopRunResult& Result() const { return result_; }

    // The threads a run takes by default: every core but one, at least one.
    static int DefaultThreads();

  signals:
    // A few times a second while the ions run.
    void Progress(quint64 done, quint64 asked);
    void Finished();

  private:
    StopRunResult result_;
    platform::BackgroundRun run_;  // last: its thread ends before the rest goes
};

}  // namespace alpharange
