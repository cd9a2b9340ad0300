// Timings of the transport Monte Carlo on the built tables: ions per second on one core for
// 5.3 MeV helium in water and 10 keV helium in tungsten (with its damage), and a run on 1 to 8
// threads for the speed-up.
#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calc/composition.h"
#include "calc/quantity.h"
#include "calc/table.h"
#include "calc/units.h"
#include "transport/history.h"
#include "transport/run.h"
#include "transport/run_setup.h"

namespace alpharange::transport {
namespace {

const ScatteringAngle& Angles() {
    static const ScatteringAngle angles;
    return angles;
}

// A semi-infinite target of the built table at relative, or nothing (and the benchmark skipped).
const Target* SemiInfinite(benchmark::State& state, const std::string& relative) {
    static std::map<std::string, std::pair<std::unique_ptr<calc::Table>, std::unique_ptr<Target>>>
        made;
    auto& slot = made[relative];
    if (!slot.second) {
        auto table = calc::LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/" + relative);
        if (!table) {
            state.SkipWithError(table.error().c_str());
            return nullptr;
        }
        slot.first = std::make_unique<calc::Table>(std::move(table).value());
        const auto composition = calc::MaterialComposition(*slot.first, std::nullopt);
        auto layer = TargetLayer::Make(
            {slot.first.get(), std::numeric_limits<double>::infinity(), *composition, {}}, {},
            Angles());
        slot.second = std::make_unique<Target>(Target{{std::move(layer).value()}, Geometry::Stack});
    }
    return slot.second.get();
}

// One ion per iteration on one core: items per second are ions per second per core.
void FollowOne(benchmark::State& state, const std::string& table, double energyMeV) {
    const Target* target = SemiInfinite(state, table);
    if (!target) return;
    HistorySettings settings;
    settings.beam.energyMeV = energyMeV;
    Tally tally;
    std::uint64_t ion = 0;
    for (auto _ : state) FollowIon(*target, Angles(), settings, ion++, tally);
    state.SetItemsProcessed(static_cast<std::int64_t>(ion));
    state.counters["flights_per_ion"] =
        static_cast<double>(tally.flights) / static_cast<double>(tally.ions);
    state.counters["vacancies_per_ion"] = tally.vacancies.Value() / static_cast<double>(tally.ions);
}

void BM_Water5_3MeV(benchmark::State& state) { FollowOne(state, "qec/Water, liquid.qec", 5.3); }
BENCHMARK(BM_Water5_3MeV)->MinTime(2);

void BM_Tungsten10keVDamage(benchmark::State& state) { FollowOne(state, "qe/74-W.qe", 0.01); }
BENCHMARK(BM_Tungsten10keVDamage)->MinTime(2);

// A whole run of 20000 ions of 5.3 MeV in water on state.range(0) threads (wall time): the ratio
// of ions per second at 8 threads to 8 times that at 1 is the speed-up's share of linear.
void BM_RunThreads(benchmark::State& state) {
    const Target* target = SemiInfinite(state, "qec/Water, liquid.qec");
    if (!target) return;
    HistorySettings settings;
    settings.beam.energyMeV = 5.3;
    RunRequest request;
    request.ions = 20000;
    request.threads = static_cast<int>(state.range(0));
    std::uint64_t ions = 0;
    for (auto _ : state) {
        const RunOutcome out = RunIons(*target, Angles(), settings, request);
        ions += out.tally.ions;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(ions));
}
BENCHMARK(BM_RunThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A target of many thin layers of two materials, as a long layers file asks for: repeated
// (two thicknesses, each layer's scheme made once and copied) or each layer of its own thickness
// (every scheme made). Items are layers.
void MakeLayers(benchmark::State& state, bool repeated) {
    static const calc::Table mylar =
        calc::LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/qec/Mylar (PET).qec").value();
    static const calc::Table air =
        calc::LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/qec/Air, dry.qec").value();
    std::vector<AskedLayer> layers;
    for (std::int64_t k = 0; k < state.range(0); ++k) {
        const double um = repeated ? 1e-3 : 1e-3 * (1 + static_cast<double>(k) * 1e-3);
        layers.push_back({k % 2 ? &air : &mylar, calc::Quantity{um, calc::units::Micrometre}});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MakeTarget(layers, Geometry::Stack, 5, std::nullopt, Angles()).value().layers.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_MakeTargetRepeatedLayers(benchmark::State& state) { MakeLayers(state, true); }
BENCHMARK(BM_MakeTargetRepeatedLayers)->Arg(10000)->Unit(benchmark::kMillisecond);
void BM_MakeTargetDistinctLayers(benchmark::State& state) { MakeLayers(state, false); }
BENCHMARK(BM_MakeTargetDistinctLayers)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace alpharange::transport

BENCHMARK_MAIN();
