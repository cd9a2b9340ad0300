// Timings of the transport Monte Carlo on the built tables: ions per second on one core for
// 5.3 MeV helium in water, 10 keV helium in tungsten (with its damage) and 1 keV helium on
// tungsten with the recoil cascades, and runs on 1 to 8 threads for the speed-up.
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

// A semi-infinite target of the built table at relative, with the recoil cascades (made for a
// beam of energyMeV) or without, or nothing (and the benchmark skipped).
const Target* SemiInfinite(benchmark::State& state, const std::string& relative,
                           double cascadesAtMeV = 0) {
    static std::map<std::pair<std::string, double>,
                    std::pair<std::unique_ptr<calc::Table>, std::unique_ptr<Target>>>
        made;
    auto& slot = made[{relative, cascadesAtMeV}];
    if (!slot.second) {
        auto table = calc::LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/" + relative);
        if (!table) {
            state.SkipWithError(table.error().c_str());
            return nullptr;
        }
        slot.first = std::make_unique<calc::Table>(std::move(table).value());
        if (cascadesAtMeV > 0) {
            TargetExtras extras;
            extras.cascades = CascadeSettings{};
            calc::Result<Target> t = MakeTarget({{slot.first.get(), std::nullopt}}, Geometry::Stack,
                                                cascadesAtMeV, std::nullopt, Angles(), {}, extras);
            if (!t) {
                state.SkipWithError(t.error().c_str());
                return nullptr;
            }
            slot.second = std::make_unique<Target>(std::move(t).value());
            return slot.second.get();
        }
        const auto composition = calc::MaterialComposition(*slot.first, std::nullopt);
        auto layer = TargetLayer::Make(
            {slot.first.get(), std::numeric_limits<double>::infinity(), *composition, {}}, {},
            Angles());
        slot.second = std::make_unique<Target>(Target{{std::move(layer).value()}, Geometry::Stack});
    }
    return slot.second.get();
}

// One ion per iteration on one core: items per second are ions per second per core.
void FollowOne(benchmark::State& state, const std::string& table, double energyMeV,
               bool cascades = false) {
    const Target* target = SemiInfinite(state, table, cascades ? energyMeV : 0);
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
    if (cascades) {
        state.counters["recoils_per_ion"] =
            static_cast<double>(tally.recoils) / static_cast<double>(tally.ions);
        state.counters["sputtered_per_ion"] =
            static_cast<double>(tally.sputtered) / static_cast<double>(tally.ions);
    }
}

void BM_Water5_3MeV(benchmark::State& state) { FollowOne(state, "qec/Water, liquid.qec", 5.3); }
BENCHMARK(BM_Water5_3MeV)->MinTime(2);

void BM_Tungsten10keVDamage(benchmark::State& state) { FollowOne(state, "qe/74-W.qe", 0.01); }
BENCHMARK(BM_Tungsten10keVDamage)->MinTime(2);

void BM_Tungsten1keVCascades(benchmark::State& state) {
    FollowOne(state, "qe/74-W.qe", 0.001, true);
}
BENCHMARK(BM_Tungsten1keVCascades)->MinTime(2);

// A whole run of 20000 ions of 5.3 MeV in water on state.range(0) threads (wall time): the ratio
// of ions per second at 8 threads to 8 times that at 1 is the speed-up's share of linear.
void RunThreads(benchmark::State& state, const Target* target, double energyMeV,
                std::uint64_t ionsPerRun) {
    if (!target) return;
    HistorySettings settings;
    settings.beam.energyMeV = energyMeV;
    RunRequest request;
    request.ions = ionsPerRun;
    request.threads = static_cast<int>(state.range(0));
    std::uint64_t ions = 0;
    for (auto _ : state) {
        const RunOutcome out = RunIons(*target, Angles(), settings, request);
        ions += out.tally.ions;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(ions));
}
void BM_RunThreads(benchmark::State& state) {
    RunThreads(state, SemiInfinite(state, "qec/Water, liquid.qec"), 5.3, 20000);
}
BENCHMARK(BM_RunThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The same for 200000 ions of 1 keV on tungsten with the cascades.
void BM_RunThreadsCascades(benchmark::State& state) {
    RunThreads(state, SemiInfinite(state, "qe/74-W.qe", 0.001), 0.001, 200000);
}
BENCHMARK(BM_RunThreadsCascades)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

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
