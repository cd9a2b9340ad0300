// Timings of the material data library: a table load, a lookup, and the two conversions.
// Each benchmark also reports the heap allocations it makes per iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "data/lookup.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Replaced only to count; GCC takes malloc/free in a replacement for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace alpharange {
namespace {

const std::string ironTable = std::string(ALPHARANGE_REFERENCE_DIR) + "/qe/26-Fe.qe";

// Allocations per iteration of the timed loop.
class AllocationCounter {
  public:
    explicit AllocationCounter(benchmark::State& state)
        : state_(state), start_(allocations.load()) {}
    ~AllocationCounter() {
        state_.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(allocations.load() - start_) /
                               static_cast<double>(state_.iterations()));
    }

  private:
    benchmark::State& state_;
    long long start_;
};

bool LoadIron(benchmark::State& state) {
    if (!std::filesystem::exists(ironTable)) {
        state.SkipWithError(("reference table not found: " + ironTable).c_str());
        return false;
    }
    Module1::MaterialFile = ironTable;
    if (!LoadMaterialTable().ok) {
        state.SkipWithError("the reference table did not load");
        return false;
    }
    return true;
}

void BM_LoadMaterialTable(benchmark::State& state) {
    if (!LoadIron(state)) return;
    AllocationCounter count(state);
    for (auto _ : state) {
        const ReadStatus status = LoadMaterialTable();
        benchmark::DoNotOptimize(status.ok);
    }
}
BENCHMARK(BM_LoadMaterialTable);

void BM_LookupStoppingPower(benchmark::State& state) {
    if (!LoadIron(state)) return;
    // Energies spread over the table, as typed.
    std::vector<std::string> texts;
    for (int k = 0; k < 64; ++k) texts.push_back(FormatScientific(0.0011 * std::pow(1.2, k * 0.7)));
    std::size_t k = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        const LookupResult r = LookupStoppingPower(texts[k++ & 63]);
        benchmark::DoNotOptimize(r.TotalPower);
    }
}
BENCHMARK(BM_LookupStoppingPower);

void BM_ParseNumber(benchmark::State& state) {
    const std::string texts[] = {"1.234E+02", "0.001",        " 2 5 0 ",
                                 "1.5D-2",    "9.876e-05MeV", "10000"};
    std::size_t k = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseNumber(texts[k++ % 6]));
    }
}
BENCHMARK(BM_ParseNumber);

void BM_FormatScientific(benchmark::State& state) {
    const double values[] = {87.09, 0.001, 1.0005, 192.44, 1.23456e-150, 12345.678, 9.9996, 5e-324};
    std::size_t k = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        std::string text = FormatScientific(values[k++ & 7]);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatScientific);

}  // namespace
}  // namespace alpharange

BENCHMARK_MAIN();
