// Writing the whole bundled set of 74 tables, as the build does, and computing one table.
// Each run of the set benchmark is a fresh process state only the first time: the universal
// scattering tables are computed once per process, so the first iteration (reported separately
// as "cold") includes them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/material_catalogue.h"
#include "physics/table_model.h"
#include "tests/data/temp_dir.h"
#include "tools/tables/table_set.h"

namespace {

// The run's own folder (two runs on one machine never share one), removed at the end.
std::filesystem::path OutputDir() {
    static const alpharange::testing::TempDir dir("alpharange-bench-tables-");
    return dir.path();
}

void BM_WriteTableSetCold(benchmark::State& state) {
    for (auto _ : state) {
        // the first process-wide use pays for the scattering tables
        const auto error = alpharange::tools::WriteTableSet(OutputDir().string(), nullptr);
        if (!error) state.SkipWithError(error.error().c_str());
    }
}
BENCHMARK(BM_WriteTableSetCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WriteTableSet(benchmark::State& state) {
    for (auto _ : state) {
        const auto error = alpharange::tools::WriteTableSet(OutputDir().string(), nullptr);
        if (!error) state.SkipWithError(error.error().c_str());
    }
}
BENCHMARK(BM_WriteTableSet)->Unit(benchmark::kMillisecond);

void BM_ComputeWaterTable(benchmark::State& state) {
    const auto& water = *alpharange::physics::FindCatalogueMaterial("water_liquid");
    for (auto _ : state) benchmark::DoNotOptimize(alpharange::physics::ComputeTable(water));
}
BENCHMARK(BM_ComputeWaterTable)->Unit(benchmark::kMillisecond);

// A user's material from its composition: the Bragg sum of element curves with the binding and
// phase correction (photographic emulsion: eight elements, the most of any published compound).
void BM_ComputeUserCompoundTable(benchmark::State& state) {
    using namespace alpharange::physics;
    Material m = *FindCatalogueMaterial(state.range(0) ? "photographic_emulsion" : "water_liquid");
    m.key.clear();  // as a user describes it: no fit of its own
    for (auto _ : state) benchmark::DoNotOptimize(ComputeTable(m));
}
BENCHMARK(BM_ComputeUserCompoundTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An element without a table of its own (nickel: its own low-energy model scaled as iron and
// copper, Bethe with its own I and four neighbours' residual stopping number), and a compound of
// two such elements (sodium iodide), each as a user describes it.
void BM_ComputeEstimatedTable(benchmark::State& state) {
    using namespace alpharange::physics;
    Material m;
    if (state.range(0)) {
        m = *FindCatalogueMaterial("sodium_iodide");
        m.key.clear();
    } else {
        m = ElementAsMaterial(28, Element(28).meanExcitationEnergy);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeTable(m, ParameterSource::ElementsOnly));
    }
}
BENCHMARK(BM_ComputeEstimatedTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
