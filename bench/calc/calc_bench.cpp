// Timings of the calculation library on the built tables: every column at one energy, the energy
// for a range, a 10-layer stack; and the whole command over a million energies on standard input
// (beside one thread printing the same doubles) and over a stack of 10^5 layers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "calc/stack.h"
#include "tests/data/temp_dir.h"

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

// The command the benchmarks run: ALPHARANGE_BENCH_CALC_TOOL when set (another build, to compare
// with in the same run), else the one built here.
std::string Tool() {
    const char* other = std::getenv("ALPHARANGE_BENCH_CALC_TOOL");
    return other && *other ? other : ALPHARANGE_CALC_TOOL;
}

// The CPU time (user and system, s) of the children waited for so far.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// The run's own folder for its inputs and outputs (two runs on one machine never share one),
// removed at the end.
const alpharange::testing::TempDir& Scratch() {
    static const alpharange::testing::TempDir dir("alpharange-bench-calc-");
    return dir;
}

const std::filesystem::path& MillionEnergies() {
    static const std::filesystem::path input = [] {
        const std::filesystem::path file = Scratch() / "energies.txt";
        std::ofstream out(file);
        std::mt19937_64 random(3);
        std::uniform_real_distribution<double> u(std::log(1e-3), std::log(1e3));
        char line[32];
        for (int k = 0; k < 1000000; ++k) {
            std::snprintf(line, sizeof line, "%.6g\n", std::exp(u(random)));
            out << line;
        }
        return file;
    }();
    return input;
}

// Runs command once per iteration: wall time per run, CPU time per run (cpu_s, every thread of
// the command) and the largest peak memory of a run (kB).
void RunCommand(benchmark::State& state, const std::string& command) {
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the command failed");
            break;
        }
    }
    state.counters["cpu_s"] = (ChildrenCpuSeconds() - cpuBefore) / state.iterations();
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_kB"] = static_cast<double>(usage.ru_maxrss);
}

// alpharange-calc at water --energies - over 10^6 energies, output thrown away: arg 0 CSV, 1 the
// text people read (held within 1.5 times the CSV's wall time, both in one run).
void BM_CommandMillionEnergies(benchmark::State& state) {
    RunCommand(state, "cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) + "' && '" + Tool() +
                          "' at water --energies - " + (state.range(0) ? "" : "--csv ") + "<'" +
                          MillionEnergies().string() + "' >/dev/null");
}
BENCHMARK(BM_CommandMillionEnergies)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// alpharange-calc through over a stack of 10^5 layers of 10 nm (water, Mylar, air at another
// density and Kapton in turn) from a file, in each format: arg 0 text, 1 CSV, 2 JSON.
void BM_CommandThroughLongStack(benchmark::State& state) {
    static const std::filesystem::path layers = [] {
        const std::filesystem::path file = Scratch() / "layers.txt";
        std::ofstream out(file);
        const char* names[] = {"water", "mylar", "air@0.0012", "kapton"};
        for (int k = 0; k < 100000; ++k) out << names[k % 4] << " 10nm\n";
        return file;
    }();
    const char* formats[] = {"", " --csv", " --json"};
    RunCommand(state, "cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) + "' && '" + Tool() +
                          "' through 500 --layers '" + layers.string() + "'" +
                          formats[state.range(0)] + " >/dev/null");
}
BENCHMARK(BM_CommandThroughLongStack)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// What the command's CSV costs at the least: one thread writing the very doubles of its 10^6 rows
// (read back from its output) with std::to_chars, the commas and line ends, to /dev/null in 1 MiB
// writes. The command's cpu_s is held to this one's time.
void BM_ToCharsSameDoubles(benchmark::State& state) {
    const std::filesystem::path csv = Scratch() / "at.csv";
    const std::string make = "cd '" + std::string(ALPHARANGE_BUILT_TABLES_DIR) + "' && '" +
                             ALPHARANGE_CALC_TOOL + "' at water --energies - --csv <'" +
                             MillionEnergies().string() + "' >'" + csv.string() + "'";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("the command failed");
        return;
    }
    std::vector<double> values;
    std::size_t perRow = 0;
    {
        std::ifstream in(csv);
        std::string line;
        std::getline(in, line);  // the header
        perRow = static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
        while (std::getline(in, line)) {
            const char* p = line.data();
            const char* end = p + line.size();
            while (p < end) {
                double v = 0;
                p = std::from_chars(p, end, v).ptr + 1;
                values.push_back(v);
            }
        }
    }
    std::filesystem::remove(csv);
    std::FILE* null = std::fopen("/dev/null", "wb");
    std::string buffer;
    buffer.reserve(2 << 20);
    for (auto _ : state) {
        buffer.clear();
        for (std::size_t row = 0; row + perRow <= values.size(); row += perRow) {
            for (std::size_t k = row; k < row + perRow; ++k) {
                char digits[32];
                const auto r = std::to_chars(digits, digits + sizeof digits, values[k]);
                buffer.append(digits, r.ptr);
                buffer.push_back(',');
            }
            buffer.back() = '\n';
            if (buffer.size() >= (1 << 20)) {
                std::fwrite(buffer.data(), 1, buffer.size(), null);
                buffer.clear();
            }
        }
        std::fwrite(buffer.data(), 1, buffer.size(), null);
    }
    std::fclose(null);
    state.counters["rows"] = static_cast<double>(values.size() / std::max<std::size_t>(perRow, 1));
}
BENCHMARK(BM_ToCharsSameDoubles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace alpharange::calc

BENCHMARK_MAIN();
