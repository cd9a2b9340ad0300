// Straggling through a 10-layer stack against the same stack without it, in one run: the
// stack alone, and the stack followed by the spread of every layer. Also one range variance
// and the one-off cost of building the straggling of a table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "calc/composition.h"
#include "calc/stack.h"
#include "calc/stack_straggling.h"
#include "calc/straggling.h"
#include "calc/table.h"

namespace alpharange::calc {
namespace {

const char* const kMaterials[] = {"qec/Mylar (PET).qec", "qec/Air, dry.qec", "qe/14-Si.qe",
                                  "qe/79-Au.qe", "qec/Water, liquid.qec"};

struct Fixture {
    std::vector<std::unique_ptr<Table>> tables;
    std::vector<std::unique_ptr<Straggling>> stragglings;
    std::vector<Layer> layers;
    std::vector<const Straggling*> layerStraggling;

    Fixture() {
        for (const char* name : kMaterials) {
            Result<Table> t = LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/" + name);
            if (!t) std::abort();
            tables.push_back(std::make_unique<Table>(std::move(t).value()));
            const auto composition = MaterialComposition(*tables.back(), std::nullopt);
            if (!composition) std::abort();
            Result<Straggling> s = Straggling::Build(*tables.back(), composition.value());
            if (!s) std::abort();
            stragglings.push_back(std::make_unique<Straggling>(std::move(s).value()));
        }
        // Ten layers of 0.2 mg/cm2, each material twice: a 5.3 MeV alpha comes out of all ten.
        for (int k = 0; k < 10; ++k) {
            layers.push_back({tables[static_cast<std::size_t>(k % 5)].get(), 0.2e-3});
            layerStraggling.push_back(stragglings[static_cast<std::size_t>(k % 5)].get());
        }
    }
};

const Fixture& TheFixture() {
    static const Fixture f;
    return f;
}

void BM_TenLayerStack(benchmark::State& state) {
    const Fixture& f = TheFixture();
    for (auto _ : state) {
        auto results = PassStack(5.3, f.layers);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_TenLayerStack);

void BM_TenLayerStackWithStraggling(benchmark::State& state) {
    const Fixture& f = TheFixture();
    for (auto _ : state) {
        auto results = PassStack(5.3, f.layers);
        auto spreads = StackSpread(results.value(), f.layerStraggling);
        benchmark::DoNotOptimize(results);
        benchmark::DoNotOptimize(spreads);
    }
}
BENCHMARK(BM_TenLayerStackWithStraggling);

void BM_RangeVariance(benchmark::State& state) {
    const Straggling& water = *TheFixture().stragglings[4];
    double e = 5.3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(water.RangeVarianceG2PerCm4(e));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RangeVariance);

// At energies spread over the whole table, as a stream of energies asks for them.
void BM_RangeVarianceSpread(benchmark::State& state) {
    const Straggling& water = *TheFixture().stragglings[4];
    std::vector<double> energies(4096);
    std::uint64_t x = 88172645463325252ull;
    for (double& e : energies) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        e = std::exp(std::log(1e-3) + static_cast<double>(x % 1000000) * 1e-6 * std::log(1e6));
    }
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(water.RangeVarianceG2PerCm4(energies[k++ & 4095]));
    }
}
BENCHMARK(BM_RangeVarianceSpread);

void BM_BuildStraggling(benchmark::State& state) {
    const Fixture& f = TheFixture();
    const auto composition = MaterialComposition(*f.tables[4], std::nullopt);
    for (auto _ : state) {
        auto s = Straggling::Build(*f.tables[4], composition.value());
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_BuildStraggling);

}  // namespace
}  // namespace alpharange::calc

BENCHMARK_MAIN();
