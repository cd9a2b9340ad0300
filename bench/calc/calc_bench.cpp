// Timings of the calculation library on the built tables: every column at one energy, the energy
// for a range, and a 10-layer stack.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "calc/stack.h"

namespace alpharange::calc {
namespace {

const Table* Water(benchmark::State& state) {
    static Result<Table> water =
        LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/qec/Water, liquid.qec");
    if (!water) {
        state.SkipWithError(water.error().c_str());
        return nullptr;
    }
    return &*water;
}

// 1024 values spread evenly in log between lo and hi, in random order.
std::vector<double> Spread(double lo, double hi) {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    std::vector<double> v(1024);
    for (double& x : v) x = std::clamp(std::exp(u(random)), lo, hi);
    return v;
}

void BM_ColumnsAt(benchmark::State& state) {
    const Table* t = Water(state);
    if (!t) return;
    const std::vector<double> energies = Spread(t->MinEnergy(), t->MaxEnergy());
    std::size_t k = 0;
    for (auto _ : state) {
        const Result<Columns> c = ColumnsAt(*t, energies[k++ & 1023]);
        benchmark::DoNotOptimize(c->detour);
    }
}
BENCHMARK(BM_ColumnsAt);

void BM_EnergyForRange(benchmark::State& state) {
    const Table* t = Water(state);
    if (!t) return;
    const std::vector<double> ranges = Spread(t->MinRange(), t->MaxRange());
    std::size_t k = 0;
    for (auto _ : state) {
        const Result<double> e = EnergyForRange(*t, ranges[k++ & 1023]);
        benchmark::DoNotOptimize(*e);
    }
}
BENCHMARK(BM_EnergyForRange);

void BM_Stack10Layers(benchmark::State& state) {
    const Table* t = Water(state);
    if (!t) return;
    // ten layers of 20 um of water; ions of 10 to 100 MeV, the slowest of which stop in the stack
    std::vector<Layer> layers(10, Layer{t, 2e-3});
    const std::vector<double> energies = Spread(10, 100);
    std::size_t k = 0;
    for (auto _ : state) {
        const Result<std::vector<LayerResult>> r = PassStack(energies[k++ & 1023], layers);
        benchmark::DoNotOptimize(r->back().energyOut);
    }
}
BENCHMARK(BM_Stack10Layers);

}  // namespace
}  // namespace alpharange::calc

BENCHMARK_MAIN();
