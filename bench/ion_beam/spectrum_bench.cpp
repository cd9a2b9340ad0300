// A 1024-channel spectrum with straggling on one core: three layers on a substrate (gold, silicon,
// copper over silicon) and a 10 nm gold film on silicon.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "ion_beam/fit.h"
#include "ion_beam/monte_carlo_spectrum.h"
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

// Four parameters (three thicknesses and the fluence) fitted to a 1024-channel spectrum of the
// three layers on a substrate, from values 20 % off.
void FourParameterFit(benchmark::State& state) {
    ion_beam::Experiment setup;
    setup.channels = 1024;
    const auto model = [&](const std::vector<double>& v) -> calc::Result<std::vector<double>> {
        ion_beam::Experiment e = setup;
        e.ions *= v[3];
        calc::Result<ion_beam::Spectrum> s =
            ion_beam::Simulate({Layer("qe/79-Au.qe", 79, v[0]), Layer("qe/14-Si.qe", 14, v[1]),
                                Layer("qe/29-Cu.qe", 29, v[2]), Layer("qe/14-Si.qe", 14, 0, true)},
                               e);
        if (!s) return calc::Error{s.error()};
        return s->total;
    };
    std::vector<double> measured = model({300, 1000, 500, 1}).value();
    for (double& n : measured) n = std::round(n);
    int iterations = 0;
    for (auto _ : state) {
        const calc::Result<ion_beam::FitResult> fit =
            ion_beam::FitSpectrum(measured, {{50, 1000}},
                                  {{"gold", 240, 1, 1e5},
                                   {"silicon", 1200, 1, 1e5},
                                   {"copper", 600, 1, 1e5},
                                   {"fluence", 0.8, 1e-3, 1e3}},
                                  model);
        iterations = fit ? fit->iterations : -1;
        benchmark::DoNotOptimize(fit);
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(FourParameterFit)->Unit(benchmark::kMillisecond);

// The Monte Carlo spectrum of 100 nm of gold on silicon at 2 MeV on one thread, with straggling,
// with plural scattering (1) and without (0): ions of the beam a second while they are followed
// (the run's set-up, the flight grids of the layers, some 0.15 s, apart), every forced
// scattering's way out followed.
void MonteCarloGoldOnSilicon(benchmark::State& state) {
    ion_beam::Experiment setup;
    setup.channels = 1024;
    ion_beam::MonteCarloSettings mc;
    mc.ions = 100000;
    mc.threads = 1;
    mc.plural = state.range(0) != 0;
    const std::vector<ion_beam::SampleLayer> sample{Layer("qe/79-Au.qe", 79, 590.7),
                                                    Layer("qe/14-Si.qe", 14, 0, true)};
    double seconds = 0;
    for (auto _ : state) {
        const calc::Result<ion_beam::MonteCarloSpectrum> s =
            ion_beam::SimulateMonteCarlo(sample, setup, mc);
        seconds += s ? s->seconds : 0;
        benchmark::DoNotOptimize(s);
    }
    state.counters["ions/s"] =
        static_cast<double>(mc.ions) * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(MonteCarloGoldOnSilicon)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
