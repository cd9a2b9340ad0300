// A 1024-channel spectrum with straggling on one core: three layers on a substrate (gold, silicon,
// copper over silicon) and a 10 nm gold film on silicon.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "ion_beam/spectrum.h"

namespace {

using namespace alpharange;

struct Held {
    calc::Table table;
    calc::Straggling straggling;
};

const Held& Element(const std::string& file, int z) {
    static std::map<std::string, std::unique_ptr<Held>> held;
    auto& slot = held[file];
    if (!slot) {
        calc::Table t =
            calc::LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/" + file).value();
        calc::Straggling s = calc::Straggling::Build(t, {{z, 1.0}}).value();
        slot = std::make_unique<Held>(Held{std::move(t), std::move(s)});
        slot->straggling = calc::Straggling::Build(slot->table, {{z, 1.0}}).value();
    }
    return *slot;
}

ion_beam::SampleLayer Layer(const char* file, int z, double tfu, bool substrate = false) {
    const Held& h = Element(file, z);
    ion_beam::SampleLayer l;
    l.name = file;
    l.table = &h.table;
    l.straggling = &h.straggling;
    l.elements = ion_beam::ElementsFromWeights({{z, 1.0}});
    l.arealDensityTfu = tfu;
    l.substrate = substrate;
    return l;
}

void Spectrum(benchmark::State& state, std::vector<ion_beam::SampleLayer> sample) {
    ion_beam::Experiment setup;
    setup.channels = 1024;
    for (auto _ : state) benchmark::DoNotOptimize(ion_beam::Simulate(sample, setup));
}

void ThreeLayersOnASubstrate(benchmark::State& state) {
    Spectrum(state, {Layer("qe/79-Au.qe", 79, 300), Layer("qe/14-Si.qe", 14, 1000),
                     Layer("qe/29-Cu.qe", 29, 500), Layer("qe/14-Si.qe", 14, 0, true)});
}
BENCHMARK(ThreeLayersOnASubstrate)->Unit(benchmark::kMillisecond);

void TenNanometresOfGoldOnSilicon(benchmark::State& state) {
    Spectrum(state, {Layer("qe/79-Au.qe", 79, 59), Layer("qe/14-Si.qe", 14, 0, true)});
}
BENCHMARK(TenNanometresOfGoldOnSilicon)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
