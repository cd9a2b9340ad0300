// Timings of the calculation library on the built tables: every column at one energy, the energy
// for a range, a 10-layer stack; and the whole command over a million energies on standard input.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// alpharange-calc at water --energies - --csv over 10^6 energies, output thrown away: wall time per
// run, and the largest peak memory of a run (kB).
void BM_CommandMillionEnergies(benchmark::State& state) {
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / "alpharange_bench_energies.txt";
    {
        std::ofstream out(input);
        std::mt19937_64 random(3);
        std::uniform_real_distribution<double> u(std::log(1e-3), std::log(1e3));
        char line[32];
        for (int k = 0; k < 1000000; ++k) {
            std::snprintf(line, sizeof line, "%.6g\n", std::exp(u(random)));
            out << line;
        }
    }
    const std::string command = "cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) + "' && '" +
                                ALPHARANGE_CALC_TOOL + "' at water --energies - --csv <'" +
                                input.string() + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the command failed");
            break;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_kB"] = static_cast<double>(usage.ru_maxrss);
    std::filesystem::remove(input);
}
BENCHMARK(BM_CommandMillionEnergies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace alpharange::calc

BENCHMARK_MAIN();
