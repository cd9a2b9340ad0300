#include "ui/range/stop_run.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "transport/run.h"
#include "transport/run_setup.h"
#include "transport/scattering_angle.h"

namespace alpharange {
namespace {

// The scattering angles, built on the first run's thread (a fraction of a second) and kept.
const transport::ScatteringAngle& Angles() {
    static const transport::ScatteringAngle angles;
    return angles;
}

// How often the progress reaches the window.
constexpr auto ProgressEvery = std::chrono::milliseconds(50);

StopRunResult Execute(StopRunRequest& request, const std::atomic<bool>& cancel,
                      const std::function<void(std::uint64_t)>& progress) {
    StopRunResult result;
    result.asked = request.ions;
    if (std::string refusal = transport::BeamEnergyRefusal(request.energyMeV); !refusal.empty()) {
        result.error = std::move(refusal);
        return result;
    }
    std::vector<transport::AskedLayer> layers;
    for (std::size_t k = 0; k < request.tables.size(); ++k)
        layers.push_back({&request.tables[k]->table, request.thicknesses[k]});
    const transport::ScatteringAngle& angles = Angles();
    transport::TargetExtras extras{request.displacementEv, "", "displacement energy"};
    if (request.cascades) extras.cascades = transport::CascadeSettings{};
    calc::Result<transport::Target> target = transport::MakeTarget(
        layers, transport::Geometry::Stack, request.energyMeV, std::nullopt, angles, {}, extras);
    if (!target) {
        result.error = target.error();
        return result;
    }
    double end = 0;
    for (const transport::TargetLayer& l : target->layers) {
        end += l.massThickness();
        result.layers.push_back({l.table().title(), end});
    }
    transport::HistorySettings settings;
    settings.beam.energyMeV = request.energyMeV;
    settings.seed = request.seed;
    transport::RunRequest run;
    run.ions = request.ions;
    run.threads = request.threads > 0 ? request.threads : StopRun::DefaultThreads();
    run.histograms = transport::DefaultBins(*target, settings.beam, request.bins);
    run.progress = progress;
    run.cancel = &cancel;
    transport::RunOutcome outcome = transport::RunIons(*target, angles, settings, run);
    result.record = transport::RecordOfRun(*target, settings, run, std::move(outcome));
    result.profiles = transport::DepthProfilesOf(result.record->tally);
    return result;
}

}  // namespace

StopRun::StopRun(QObject* parent) : QObject(parent) {}

int StopRun::DefaultThreads() {
    return static_cast<int>(std::max(2u, std::thread::hardware_concurrency()) - 1);
}

void StopRun::Start(StopRunRequest request) {
    run_.Start(
        [this, request = std::move(request)](
            const std::atomic<bool>& cancel,
            const platform::BackgroundRun::Deliver& deliver) mutable -> std::function<void()> {
            const std::uint64_t asked = request.ions;
            auto last = std::chrono::steady_clock::now();
            // RunIons calls this from one thread at a time.
            const auto progress = [this, asked, &last, &deliver](std::uint64_t done) {
                const auto now = std::chrono::steady_clock::now();
                if (now - last < ProgressEvery) return;
                last = now;
                deliver([this, done, asked] { emit Progress(done, asked); });
            };
            auto result = std::make_shared<StopRunResult>(Execute(request, cancel, progress));
            return [this, result] {
                result_ = std::move(*result);
                emit Finished();
            };
        });
}

}  // namespace alpharange
