// Timings of the material data library: a table load, a lookup, and the two conversions, each
// held against a baseline of the same run that does the least the same job must do (the
// baseline's name follows "_vs_"). Each benchmark also reports the heap allocations it makes
// per iteration.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_report.h"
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
    if (!LoadMaterialTable().ok()) {
        state.SkipWithError("the reference table did not load");
        return false;
    }
    return true;
}

// The least a load of the table file must do: open, read and close it twice (the two passes),
// with the page cache warm.
void BM_TwoFileReads(benchmark::State& state) {
    if (!LoadIron(state)) return;
    std::array<char, 16 * 1024> buffer;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const int fd = ::open(ironTable.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                state.SkipWithError("cannot open the reference table");
                return;
            }
            while (::read(fd, buffer.data(), buffer.size()) > 0) {
            }
            ::close(fd);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}
BENCHMARK(BM_TwoFileReads);

void BM_LoadMaterialTable_vs_TwoFileReads(benchmark::State& state) {
    if (!LoadIron(state)) return;
    AllocationCounter count(state);
    for (auto _ : state) {
        const ReadStatus status = LoadMaterialTable();
        benchmark::DoNotOptimize(status.ok());
    }
}
BENCHMARK(BM_LoadMaterialTable_vs_TwoFileReads);

// Energies spread over the table, as typed.
std::vector<std::string> TypedEnergies() {
    std::vector<std::string> texts;
    for (int k = 0; k < 64; ++k) texts.push_back(FormatScientific(0.0011 * std::pow(1.2, k * 0.7)));
    return texts;
}

// The least a log-log interpolation must compute: one logarithm and one exponential.
void BM_LogExp(benchmark::State& state) {
    std::vector<double> energies;
    for (const std::string& text : TypedEnergies()) energies.push_back(ParseNumber(text));
    std::size_t k = 0;
    for (auto _ : state) {
        const double l = std::log(energies[k++ & 63]);
        benchmark::DoNotOptimize(std::exp(l * 0.75 + 1.5));
    }
}
BENCHMARK(BM_LogExp);

void BM_LookupStoppingPower_vs_LogExp(benchmark::State& state) {
    if (!LoadIron(state)) return;
    const std::vector<std::string> texts = TypedEnergies();
    std::size_t k = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, texts[k++ & 63]);
        benchmark::DoNotOptimize(r.TotalPower);
    }
}
BENCHMARK(BM_LookupStoppingPower_vs_LogExp);

// Every field of the data lines of the reference table, as the file has them.
std::vector<std::string> TableFields() {
    std::ifstream in(ironTable, std::ios::binary);
    std::vector<std::string> fields;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n <= HeaderLines) continue;
        std::istringstream words(line);
        for (std::string w; words >> w;) fields.push_back(w);
    }
    return fields;
}

void BM_FromChars(benchmark::State& state) {
    const std::vector<std::string> fields = TableFields();
    if (fields.empty()) {
        state.SkipWithError(("reference table not found: " + ironTable).c_str());
        return;
    }
    std::size_t k = 0;
    for (auto _ : state) {
        const std::string& f = fields[k];
        k = k + 1 == fields.size() ? 0 : k + 1;
        double v;
        std::from_chars(f.data(), f.data() + f.size(), v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_FromChars);

void BM_ParseNumber_vs_FromChars(benchmark::State& state) {
    const std::vector<std::string> fields = TableFields();
    if (fields.empty()) {
        state.SkipWithError(("reference table not found: " + ironTable).c_str());
        return;
    }
    std::size_t k = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        const std::string& f = fields[k];
        k = k + 1 == fields.size() ? 0 : k + 1;
        benchmark::DoNotOptimize(ParseNumber(f));
    }
}
BENCHMARK(BM_ParseNumber_vs_FromChars);

// Typed texts of every shape: blanks, D exponents, a unit after the number.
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

int main(int argc, char** argv) {
    alpharange::bench::RunWithRatios(argc, argv,
                                     {{"BM_LoadMaterialTable_vs_TwoFileReads", 2.5},
                                      {"BM_LookupStoppingPower_vs_LogExp", 3},
                                      {"BM_ParseNumber_vs_FromChars", 1}});
    return 0;
}
