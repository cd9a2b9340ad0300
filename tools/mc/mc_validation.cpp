// alpharange-mc-validation: the transport Monte Carlo against the published tables (never the
// program's own): the mean projected depth in an infinite medium against the published projected
// range, the mean path against the published CSDA range, with standard errors, for two seeds and
// enough ions that each standard error is below a tenth of its tolerance; the default flight
// scheme against every collision above 0.05 eV followed, at keV energies; the nuclear energy and
// displacements per ion against the integral of the table's nuclear share; the backscattered
// fractions against a published fit of reflection coefficients; the polar angle behind two thin
// foils against Molière's multiple-scattering theory; the standard error against the number
// of ions and the scatter of independent seeds; and, with the recoil cascades, the sputtering
// yields of seven elements against the published semi-empirical fit, near threshold to 10 keV,
// with the reflection coefficients beside them.
// Usage: alpharange-mc-validation [PUBLISHED_DIR] [--threads T] [--sputtering]
//   --sputtering: the sputtering report alone
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/message_text.h"
#include "calc/table.h"
#include "physics/elements.h"
#include "tools/mc/moliere_scattering.h"
#include "tools/mc/reflection_fit.h"
#include "tools/mc/sputtering_fit.h"
#include "tools/reference/reference_tables.h"
#include "transport/collision.h"
#include "transport/run.h"
#include "transport/run_limits.h"
#include "transport/run_record.h"
#include "transport/run_setup.h"

namespace {

using namespace alpharange;

struct Material {
    const char* key;    // the published table, DIR/<key>.csv
    const char* built;  // the program's table, under the built tables
};

constexpr Material kMaterials[] = {
    {"water_liquid", "qec/Water, liquid.qec"},
    {"polyethylene", "qec/Polyethylene.qec"},
    {"polyethylene_terephthalate_mylar", "qec/Mylar (PET).qec"},
    {"air_dry_near_sea_level", "qec/Air, dry.qec"},
    {"carbon_graphite", "qe/06-C.qe"},
    {"aluminum", "qe/13-Al.qe"},
    {"silicon", "qe/14-Si.qe"},
    {"copper", "qe/29-Cu.qe"},
    {"silver", "qe/47-Ag.qe"},
    {"gold", "qe/79-Au.qe"},
};

// The published column at e by log-log interpolation between its rows.
double Published(const MaterialTableData& t, int column, double e) {
    for (int i = 1; i < TableRows; ++i) {
        if (e <= t.Energy[i + 1]) {
            const double f = std::log(e / t.Energy[i]) / std::log(t.Energy[i + 1] / t.Energy[i]);
            return std::exp(std::log(t.Range[column][i]) +
                            f * std::log(t.Range[column][i + 1] / t.Range[column][i]));
        }
    }
    return t.Range[column][TableRows];
}

struct Loaded {
    calc::Table table;
    std::vector<physics::Constituent> composition;
};

Loaded Load(const std::string& built) {
    auto t = calc::LoadTable(std::string(ALPHARANGE_BUILT_TABLES_DIR) + "/" + built);
    if (!t) {
        std::fprintf(stderr, "alpharange-mc-validation: %s\n", t.error().c_str());
        std::exit(1);
    }
    auto c = calc::MaterialComposition(*t, std::nullopt);
    if (!c) {
        std::fprintf(stderr, "alpharange-mc-validation: %s\n", c.error().c_str());
        std::exit(1);
    }
    return {std::move(t).value(), std::move(c).value()};
}

transport::RunOutcome Run(const transport::Target& target, const transport::ScatteringAngle& angles,
                          double energy, std::uint64_t ions, int threads,
                          std::uint64_t seed = 2026) {
    transport::HistorySettings s;
    s.beam.energyMeV = energy;
    s.seed = seed;
    transport::RunRequest r;
    r.ions = ions;
    r.threads = threads;
    r.histograms.angle = {4500, 90};
    return transport::RunIons(target, angles, s, r);
}

// The scheme's mean nuclear loss per unit path of a flight from e against the table's nuclear
// column at the flight's midpoint energy, where its continuous part is taken: the continuous part
// plus the mean transfer over u (Simpson's rule in ln u) of a collision there, per flight.
double SchemeNuclearRatio(const transport::TargetLayer& layer,
                          const transport::ScatteringAngle& angles, double e) {
    const transport::TargetLayer::Flight f = layer.FlightAt(e);
    const double mid = std::max(0.5 * e, e - 0.5 * f.startLoss * f.length);
    constexpr int n = 3000;
    constexpr double span = 60;
    const double h = span / n;
    double mean = 0;
    for (const transport::TargetElement& el : layer.elements()) {
        double sum = 0;
        for (int k = 0; k <= n; ++k) {
            const double u = std::exp(-span + k * h);
            sum += transport::Collide(angles, el, mid, f.pMaxCm, u).transfer * u *
                   (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
        }
        mean += el.atomFraction * sum * h / 3;
    }
    return (f.continuousNuclear + mean / f.length) / calc::StoppingPowerAt(layer.table(), 2, mid);
}

// A material of the built tables at one beam energy (MeV).
struct Point {
    const char* built;
    const char* name;
    double energy;
};

constexpr double kDegrees = 180 / 3.14159265358979323846;

// The angle (degrees) below which the share q of a histogram's counts lies, linear within a bin.
double Quantile(const transport::CountHistogram& h, double q) {
    double total = 0;
    for (const std::uint64_t c : h.counts) total += static_cast<double>(c);
    const double width = h.bins.top / h.bins.count, wanted = q * total;
    double below = static_cast<double>(h.counts.front());
    for (std::size_t k = 1; k + 1 < h.counts.size(); ++k) {
        const double c = static_cast<double>(h.counts[k]);
        if (c > 0 && below + c >= wanted)
            return width * (static_cast<double>(k) - 1 + (wanted - below) / c);
        below += c;
    }
    return h.bins.top;
}

// The sputtering yields of helium at normal incidence on seven elements, with the recoil cascades
// and the default binding energies, against the Yamamura-Tawara fit: near the fit's threshold
// (1.2 to 3 times) and from 100 eV to 10 keV, two seeds, as many ions as make the yield's standard
// error about a tenth of the tolerance of 30 % (from a pilot run; at most 2e6); the reflection
// coefficients beside them against the fit of Thomas, Janev and Smith where it has the mass ratio.
// Then each target's threshold: the energy at which the fit's shape through the Monte Carlo's
// yields below 3.5 thresholds (a free scale, least squares by the standard errors) goes to zero.
void SputteringReport(const transport::ScatteringAngle& angles, int threads) {
    std::printf(
        "Sputtering yields at normal incidence with the recoil cascades against the fit of "
        "Yamamura and Tawara (1996); seeds 2026 and 2027;\n  within: 30 %% of the fit from twice "
        "its threshold; R_N, R_E: the ions' particle and energy reflection, R_fit: Thomas, "
        "Janev and Smith (1992)\n");
    std::printf("  %-10s %8s %6s %8s %5s %10s %9s %10s %8s %7s %7s %7s %7s %8s\n", "target", "E_eV",
                "E/Eth", "ions", "seed", "Y", "stderr", "Y_fit", "diff_%", "within", "R_N", "R_fit",
                "R_E", "E_sp_eV");
    struct Sputtered {
        const char* built;
        const char* name;
    };
    int outside = 0, compared = 0;
    std::vector<std::string> thresholds;
    for (const Sputtered& m :
         {Sputtered{"qe/74-W.qe", "tungsten"}, Sputtered{"qe/42-Mo.qe", "molybdenum"},
          Sputtered{"qe/29-Cu.qe", "copper"}, Sputtered{"qe/14-Si.qe", "silicon"},
          Sputtered{"qe/06-C.qe", "graphite"}, Sputtered{"qe/04-Be.qe", "beryllium"},
          Sputtered{"qe/79-Au.qe", "gold"}}) {
        Loaded l = Load(m.built);
        const int z = l.composition.front().z;
        const tools::SputteringFitTarget fit = tools::YamamuraTawaraTarget(z).value();
        const double eth = tools::YamamuraTawaraThresholdEv(fit);
        std::vector<double> energies;
        for (const double f : {1.2, 1.5, 2.0, 3.0}) energies.push_back(f * eth);
        for (const double e : {100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0})
            if (e > 3.5 * eth) energies.push_back(e);
        std::sort(energies.begin(), energies.end());
        transport::TargetExtras extras;
        extras.cascades = transport::CascadeSettings{};
        const auto run = [&](double eEv, std::uint64_t ions, std::uint64_t seed) {
            const transport::Target target =
                transport::MakeTarget({{&l.table, std::nullopt}}, transport::Geometry::Stack,
                                      eEv * 1e-6, std::nullopt, angles, {}, extras)
                    .value();
            transport::HistorySettings s;
            s.beam.energyMeV = eEv * 1e-6;
            s.seed = seed;
            transport::RunRequest r;
            r.ions = ions;
            r.threads = threads;
            return transport::RecordOfRun(target, s, r, transport::RunIons(target, angles, s, r));
        };
        struct Measured {
            double e, y, stderrOfY;
        };
        for (const std::uint64_t seed : {2026, 2027}) {
            std::vector<Measured> near;
            for (const double e : energies) {
                const transport::Statistics pilot = transport::StatisticsOf(run(e, 20000, 1));
                double wanted = 2e6;
                if (pilot.sputteringYield > 0) {
                    const double relative =
                        pilot.sputteringYieldStderr / pilot.sputteringYield * std::sqrt(20000.0);
                    wanted = 1.25 * std::pow(relative / 0.03, 2);
                }
                const auto ions =
                    static_cast<std::uint64_t>(std::clamp(std::ceil(wanted / 1000), 20.0, 2000.0)) *
                    1000;
                const transport::Statistics st = transport::StatisticsOf(run(e, ions, seed));
                const double y = tools::YamamuraTawaraYield(fit, e);
                const double diff = 100 * (st.sputteringYield / y - 1);
                const bool judged = e >= 2 * eth;
                const bool within = std::abs(diff) <= 30;
                if (judged) {
                    ++compared;
                    if (!within) ++outside;
                }
                const std::optional<double> rFit =
                    tools::ThomasJanevSmithReflection(z, fit.massU, e * 1e-3);
                std::printf(
                    "  %-10s %8.1f %6.2f %8llu %5llu %10.4e %9.2e %10.4e %+8.1f %7s %7.4f %7s "
                    "%7.4f %8.2f\n",
                    m.name, e, e / eth, static_cast<unsigned long long>(ions),
                    static_cast<unsigned long long>(seed), st.sputteringYield,
                    st.sputteringYieldStderr, y, diff, judged ? (within ? "yes" : "NO") : "-",
                    st.backscattered, rFit ? calc::FourFigures(*rFit).c_str() : "-",
                    st.reflectedEnergyShare, st.sputteredMeanEv.value_or(0));
                if (e < 3.5 * eth && st.sputteringYield > 0)
                    near.push_back({e, st.sputteringYield, st.sputteringYieldStderr});
            }
            // the threshold of the fit's shape through the yields near it
            double best = 0, bestChi2 = std::numeric_limits<double>::infinity();
            for (double t = 0.5 * eth; t <= 2 * eth; t += 0.002 * eth) {
                double sxy = 0, sxx = 0, syy = 0;
                for (const Measured& p : near) {
                    const double x = tools::YamamuraTawaraYield(fit, p.e, t),
                                 w = 1 / (p.stderrOfY * p.stderrOfY);
                    sxy += w * x * p.y;
                    sxx += w * x * x;
                    syy += w * p.y * p.y;
                }
                if (!(sxx > 0)) continue;
                const double chi2 = syy - sxy * sxy / sxx;
                if (chi2 < bestChi2) {
                    bestChi2 = chi2;
                    best = t;
                }
            }
            char line[200];
            std::snprintf(line, sizeof line,
                          "  %-10s seed %llu: threshold %.1f eV against the fit's %.1f eV: %+.1f "
                          "%% (from %zu yields)",
                          m.name, static_cast<unsigned long long>(seed), best, eth,
                          100 * (best / eth - 1), near.size());
            thresholds.push_back(line);
        }
    }
    std::printf("points from twice the threshold outside 30 %%: %d of %d\n", outside, compared);
    std::printf("Thresholds, the fit's shape through the yields below 3.5 of its threshold:\n");
    for (const std::string& t : thresholds) std::printf("%s\n", t.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = ALPHARANGE_DEFAULT_REFERENCE_DIR;
    int threads = 0;
    bool sputteringOnly = false;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "--threads" && k + 1 < argc) {
            threads = std::atoi(argv[++k]);
        } else if (a == "--sputtering") {
            sputteringOnly = true;
        } else {
            dir = a;
        }
    }
    const transport::ScatteringAngle angles;
    if (sputteringOnly) {
        SputteringReport(angles, threads);
        return 0;
    }
    const double infinity = std::numeric_limits<double>::infinity();
    std::printf(
        "Mean projected depth in an infinite medium against the published projected range; seeds "
        "2026 and 2027, ions enough that each standard error is below a tenth of the tolerance\n");
    std::printf("%-34s %8s %7s %12s %9s %12s %8s %5s %10s %5s\n", "material", "E_MeV", "ions",
                "depth_g_cm2", "stderr_%", "published", "diff_%", "tol", "path_diff_%", "seed");
    int outside = 0, points = 0;
    for (const Material& m : kMaterials) {
        const tools::ReferenceTable ref = tools::ReadReferenceTable(dir, m.key);
        if (!ref.error.empty()) {
            std::fprintf(stderr, "alpharange-mc-validation: %s\n", ref.error.c_str());
            return 1;
        }
        Loaded l = Load(m.built);
        auto layer =
            transport::TargetLayer::Make({&l.table, infinity, l.composition, {}}, {}, angles);
        const transport::Target target{{std::move(layer).value()}, transport::Geometry::Infinite};
        for (double e : {0.01, 0.05, 0.5, 2.0, 5.0}) {
            const double tolerance = e >= 0.5 ? 1 : e >= 0.05 ? 3 : 7;
            // the ions from a pilot run's relative spread of the depth, for a standard error of a
            // tenth of the tolerance with a margin of a quarter
            const transport::Tally pilot = Run(target, angles, e, 4000, threads, 1).tally;
            const double pn = static_cast<double>(pilot.stopped), pm = pilot.depth1.Value() / pn;
            const double spread = std::sqrt(pilot.depth2.Value() / pn - pm * pm) / pm;
            const double wanted = 1.25 * std::pow(spread / (tolerance / 1000), 2);
            const auto ions =
                static_cast<std::uint64_t>(std::max(10.0, std::ceil(wanted / 1000))) * 1000;
            for (std::uint64_t seed : {2026, 2027}) {
                const transport::Tally t = Run(target, angles, e, ions, threads, seed).tally;
                const double n = static_cast<double>(t.stopped);
                const double mean = t.depth1.Value() / n;
                const double stderrOfMean = std::sqrt((t.depth2.Value() / n - mean * mean) / n);
                const double published = Published(ref.rows, 2, e);
                const double diff = 100 * (mean / published - 1);
                const double path = 100 * (t.path1.Value() / n / Published(ref.rows, 1, e) - 1);
                ++points;
                if (std::abs(diff) > tolerance) ++outside;
                std::printf("%-34s %8.3g %7llu %12.5e %9.3f %12.5e %+8.2f %5.0f %+10.2f %5llu\n",
                            m.key, e, static_cast<unsigned long long>(ions), mean,
                            100 * stderrOfMean / mean, published, diff, tolerance, path,
                            static_cast<unsigned long long>(seed));
            }
        }
    }
    std::printf("points outside their tolerance: %d of %d\n\n", outside, points);

    std::printf(
        "The default scheme against every collision above 0.05 eV followed (fine), 200000 ions "
        "each, seed 2026;\n  semi-infinite: reflected fraction and energy, the stopped ions' "
        "depth, sigma and lateral sigma; infinite: mean depth\n");
    std::printf("  %-8s %6s %6s %8s %8s %8s %8s %8s %8s %8s %8s %10s %8s\n", "target", "E_keV",
                "scheme", "R", "stderr", "R_E", "depth", "stderr", "sigma", "lateral", "flights",
                "inf_depth", "stderr");
    {
        const transport::SchemeSettings fine = transport::SchemeWithTransferCut(0.05);
        for (const Point& c :
             {Point{"qe/79-Au.qe", "gold", 0.01}, Point{"qe/74-W.qe", "tungsten", 0.01},
              Point{"qe/79-Au.qe", "gold", 0.05}}) {
            Loaded l = Load(c.built);
            for (const bool isFine : {false, true}) {
                const transport::SchemeSettings scheme =
                    isFine ? fine : transport::SchemeSettings{};
                const auto run = [&](transport::Geometry g) {
                    auto layer = transport::TargetLayer::Make(
                        {&l.table, infinity, l.composition, {}}, scheme, angles);
                    const transport::Target target{{std::move(layer).value()}, g};
                    transport::RunRecord record;
                    record.tally = Run(target, angles, c.energy, 200000, threads).tally;
                    return record;
                };
                const transport::RunRecord semi = run(transport::Geometry::Stack);
                const transport::RunRecord inf = run(transport::Geometry::Infinite);
                const transport::Statistics a = transport::StatisticsOf(semi);
                const transport::Statistics b = transport::StatisticsOf(inf);
                const double r = a.backscattered;
                std::printf(
                    "  %-8s %6.0f %6s %8.4f %8.4f %8.4f %8.3e %8.2e %8.3e %8.3e %8.1f %10.4e "
                    "%8.2e\n",
                    c.name, c.energy * 1e3, isFine ? "fine" : "default", r,
                    std::sqrt(r * (1 - r) / a.ions), a.backscatteredMeV / a.incident, *a.mean,
                    *a.meanStderr, *a.sigma, *a.lateralSigma,
                    static_cast<double>(semi.tally.flights) / a.ions, *b.mean, *b.meanStderr);
            }
        }
    }
    std::printf("\n");

    std::printf(
        "Nuclear energy and NRT displacements per ion in an infinite medium against the integral "
        "of the table's nuclear share of the stopping from the cut-off (400000 ions, seeds 2026 "
        "and 2027)\n");
    {
        for (const Point& c :
             {Point{"qe/14-Si.qe", "silicon", 2.0}, Point{"qec/Water, liquid.qec", "water", 5.3},
              Point{"qe/13-Al.qe", "aluminum", 2.0}}) {
            Loaded l = Load(c.built);
            auto layer =
                transport::TargetLayer::Make({&l.table, infinity, l.composition, {}}, {}, angles);
            const transport::Target target{{std::move(layer).value()},
                                           transport::Geometry::Infinite};
            const transport::TargetLayer& tl = target.layers[0];
            const double cutoff = transport::HistorySettings{}.cutoffMeV;
            constexpr int n = 4000;
            const double lo = std::log(cutoff), h = (std::log(c.energy) - lo) / n;
            double integral = 0;
            for (int k = 0; k <= n; ++k) {
                const double e = std::exp(lo + k * h), sn = tl.TargetNuclear(e);
                integral +=
                    e * sn / (sn + tl.Electronic(e)) * (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
            }
            integral *= h / 3;
            for (std::uint64_t seed : {2026, 2027}) {
                const transport::Tally t =
                    Run(target, angles, c.energy, 400000, threads, seed).tally;
                const double ions = static_cast<double>(t.ions);
                std::printf(
                    "  %-9s %5.3g MeV seed %llu: nuclear %.5e MeV / integral %.5e = %.4f, "
                    "%.2f displacements per ion\n",
                    c.name, c.energy, static_cast<unsigned long long>(seed),
                    t.nuclear.Value() / ions, integral, t.nuclear.Value() / ions / integral,
                    t.vacancies.Value() / ions);
            }
        }
    }
    std::printf("\n");

    std::printf(
        "The scheme's mean nuclear loss per unit path / the table's nuclear stopping at a flight's "
        "midpoint energy, flights from 1 keV to 10 MeV\n");
    for (const Material& m : kMaterials) {
        Loaded l = Load(m.built);
        auto layer =
            transport::TargetLayer::Make({&l.table, infinity, l.composition, {}}, {}, angles);
        double worst = 0, at = 0;
        for (double lg = -3; lg <= 1.0001; lg += 0.1) {
            const double e = std::pow(10.0, lg);
            const double d = SchemeNuclearRatio(*layer, angles, e) - 1;
            if (std::abs(d) > std::abs(worst)) {
                worst = d;
                at = e;
            }
        }
        std::printf("  %-34s worst %+.3f %% at %.3g MeV\n", m.key, 100 * worst, at);
    }
    std::printf("\n");

    std::printf(
        "Backscattered fraction, semi-infinite target, normal incidence, against the fit of "
        "Thomas, Janev and Smith (1992);\n  MC_fine: every collision above 0.05 eV followed\n");
    std::printf("  %-6s %7s %7s %8s %9s %8s %8s %7s %9s %7s\n", "target", "E_keV", "eps_L", "ions",
                "MC", "stderr", "fit", "MC/fit", "MC_fine", "fine/fit");
    struct Reflector {
        const char* built;
        const char* name;
    };
    // the scheme's own error: the same with every collision transferring more than 0.05 eV
    // followed (the default leaves out those below the larger of 5 eV and 1e-3 E)
    const transport::SchemeSettings fineCut = transport::SchemeWithTransferCut(0.05);
    for (const Reflector& m :
         {Reflector{"qe/06-C.qe", "carbon"}, Reflector{"qe/14-Si.qe", "silicon"},
          Reflector{"qe/79-Au.qe", "gold"}}) {
        Loaded l = Load(m.built);
        const auto reflected = [&](const transport::SchemeSettings& scheme, double e,
                                   std::uint64_t ions) {
            auto layer = transport::TargetLayer::Make({&l.table, infinity, l.composition, {}},
                                                      scheme, angles);
            const transport::Target target{{std::move(layer).value()}, transport::Geometry::Stack};
            const transport::Tally t = Run(target, angles, e, ions, threads).tally;
            return static_cast<double>(t.backscattered) / static_cast<double>(t.ions);
        };
        const int z = l.composition.front().z;
        const double mass = physics::Element(z).atomicWeight;
        for (double e : {0.001, 0.01, 0.1}) {
            // enough ions for a few hundred reflected where the fraction is small
            const std::uint64_t ions = z == 6 && e > 0.01 ? 400000 : z == 6 ? 200000 : 100000;
            const double r = reflected({}, e, ions), fine = reflected(fineCut, e, ions);
            const double fit = tools::ThomasJanevSmithReflection(z, mass, e * 1e3).value_or(NAN);
            std::printf("  %-6s %7.4g %7.4f %8llu %9.5f %8.5f %8.5f %7.2f %9.5f %7.2f\n", m.name,
                        e * 1e3, tools::LindhardReducedEnergy(z, mass, e * 1e3),
                        static_cast<unsigned long long>(ions), r,
                        std::sqrt(r * (1 - r) / static_cast<double>(ions)), fit, r / fit, fine,
                        fine / fit);
        }
    }

    std::printf(
        "\nPolar angle behind foils at 5 MeV (transmitted ions, 20000): the Monte Carlo's median "
        "against Moliere's theory in Bethe's form;\n  Mol_univ: the theory with the universal "
        "screening length, MC_100fl: the Monte Carlo with 100 flights across the foil\n");
    std::printf("  %-12s %8s %9s %5s %8s %7s %8s %8s %9s %8s\n", "foil", "exit_MeV", "chi_c_deg",
                "B", "MC_med", "stderr", "Mol_med", "diff_%", "Mol_univ", "MC_100fl");
    struct Foil {
        const char* built;
        double gPerCm2;
        const char* what;
    };
    int foilsOutside = 0;
    for (const Foil& f : {Foil{"qe/79-Au.qe", 1.932e-3, "gold 1 um"},
                          Foil{"qec/Mylar (PET).qec", 1.4e-3, "Mylar 10 um"}}) {
        Loaded l = Load(f.built);
        const auto median = [&](const transport::SchemeSettings& scheme, double* stderrOut) {
            auto layer = transport::TargetLayer::Make({&l.table, f.gPerCm2, l.composition, {}},
                                                      scheme, angles);
            const transport::Target target{{std::move(layer).value()}, transport::Geometry::Stack};
            const transport::Tally t = Run(target, angles, 5, 20000, threads).tally;
            const auto& h = t.transmittedAngleBins;
            // the median's standard error from the quantiles one binomial standard error either
            // side
            const double s = 0.5 / std::sqrt(static_cast<double>(t.transmitted));
            if (stderrOut) *stderrOut = 0.5 * (Quantile(h, 0.5 + s) - Quantile(h, 0.5 - s));
            return Quantile(h, 0.5);
        };
        double mcStderr = 0;
        const double mc = median({}, &mcStderr);
        transport::SchemeSettings manyFlights;
        manyFlights.flightsPerLayer = 100;
        const double mcMany = median(manyFlights, nullptr);
        const tools::MoliereFoil m =
            tools::MoliereThroughFoil(l.table, l.composition, 5, f.gPerCm2);
        const tools::MoliereFoil u =
            tools::MoliereThroughFoil(l.table, l.composition, 5, f.gPerCm2, true);
        const double theory = m.medianPolar * kDegrees;
        const double diff = 100 * (mc / theory - 1);
        if (std::abs(diff) > 10) ++foilsOutside;
        std::printf("  %-12s %8.3f %9.3f %5.2f %8.3f %7.3f %8.3f %+8.1f %9.3f %8.3f\n", f.what,
                    m.exitMeV, m.chiC * kDegrees, m.B, mc, mcStderr, theory, diff,
                    u.medianPolar * kDegrees, mcMany);
    }
    std::printf("foils outside 10 %%: %d\n", foilsOutside);

    std::printf(
        "\nStandard errors against the number of ions: 10 keV helium in carbon, infinite medium; "
        "32 seeds of each N\n");
    std::printf("  %7s %12s %12s %14s %14s %8s\n", "N", "mean_g_cm2", "stderr", "stderr*sqrt(N)",
                "seeds_spread", "spread/stderr");
    {
        Loaded l = Load("qe/06-C.qe");
        auto layer =
            transport::TargetLayer::Make({&l.table, infinity, l.composition, {}}, {}, angles);
        const transport::Target target{{std::move(layer).value()}, transport::Geometry::Infinite};
        for (std::uint64_t ions : {1000, 4000, 16000, 64000}) {
            constexpr int seeds = 32;
            double sum = 0, sum2 = 0, stderrSum = 0;
            double first = 0, firstStderr = 0;
            for (int s = 0; s < seeds; ++s) {
                transport::RunRecord record;
                record.tally = Run(target, angles, 0.01, ions, threads, 100 + s).tally;
                const transport::Statistics st = transport::StatisticsOf(record);
                sum += *st.mean;
                sum2 += *st.mean * *st.mean;
                stderrSum += *st.meanStderr;
                if (s == 0) {
                    first = *st.mean;
                    firstStderr = *st.meanStderr;
                }
            }
            const double mean = sum / seeds;
            const double spread = std::sqrt((sum2 - seeds * mean * mean) / (seeds - 1));
            std::printf("  %7llu %12.5e %12.4e %14.4e %14.4e %8.3f\n",
                        static_cast<unsigned long long>(ions), first, firstStderr,
                        firstStderr * std::sqrt(static_cast<double>(ions)), spread,
                        spread / (stderrSum / seeds));
        }
    }
    std::printf("\n");
    SputteringReport(angles, threads);
    return 0;
}
