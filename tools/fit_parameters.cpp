// alpharange-fit: fits the model's electronic-stopping parameters to the published helium-ion
// tables and writes physics/fitted_parameters.cpp.
//
//   alpharange-fit [--reference DIR] [--output FILE]
//
// For every catalogue material: the five coefficients of the low-energy form are fitted (relative
// least squares, several starting points) to the electronic stopping power at and below a
// low-energy end T1, and the residual stopping number dL, a Chebyshev series in ln T, is fitted
// (linear least squares) from T1 up; T1 is chosen among the grid energies from 0.3 to 4 MeV to
// make the largest deviation smallest. Element parameters for Bragg additivity: an element with a
// table of its own is fitted to it; F, Li, B, Ca, Cl and Br, which appear only in compounds, are
// fitted to what a compound's table leaves for them after its other elements; the rest are
// interpolated at run time. Finally the two constants of the high-energy nuclear factor are fitted
// over all element tables from 0.01 MeV. Each fit's largest deviations are written beside it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "physics/electronic_model.h"
#include "physics/electronic_stopping.h"
#include "physics/elements.h"
#include "physics/energy_grid.h"
#include "physics/fitted_parameters.h"
#include "physics/material_catalogue.h"
#include "physics/nuclear_stopping.h"
#include "tools/least_squares.h"
#include "tools/reference_tables.h"

namespace {

using namespace alpharange;
using namespace alpharange::physics;

struct Point {
    double t;
    double s;
};

struct LowFit {
    LowEnergyCoefficients a{};
    LowEnergyCoefficients a2{};  // second form, used when weight2 > 0
    double weight2 = 0;
    double maxDeviation = 1e9;
};

LowEnergyCoefficients FromLogParameters(const double* q) {
    return {std::exp(q[0]), q[1], std::exp(q[2]), std::exp(q[3]), std::exp(q[4])};
}

// Two forms with equal weights, for compounds no single form follows; starts from the best
// single form split into a steeper and a flatter one.
LowFit FitTwoForms(const std::vector<Point>& pts, const LowFit& single) {
    constexpr double w = 0.5;
    auto residuals = [&](const std::vector<double>& q) {
        const LowEnergyCoefficients a = FromLogParameters(&q[0]);
        const LowEnergyCoefficients b = FromLogParameters(&q[5]);
        std::vector<double> r;
        for (const auto& p : pts) {
            const double s = (1 - w) * LowEnergyStopping(a, p.t) + w * LowEnergyStopping(b, p.t);
            if (!(s > 0) || !std::isfinite(s)) return std::vector<double>{};
            r.push_back(std::log(s / p.s));
        }
        return r;
    };
    LowFit best = single;
    double bestSum = 1e300;
    const auto& a = single.a;
    for (double shift : {0.05, 0.1, 0.2}) {
        const double e0 = 10.0;  // keV, where the two starting forms cross
        std::vector<double> q{std::log(a[0] * std::pow(e0, shift)),
                              a[1] - shift,
                              std::log(a[2]),
                              std::log(a[3]),
                              std::log(a[4]),
                              std::log(a[0] * std::pow(e0, -shift)),
                              a[1] + shift,
                              std::log(a[2]),
                              std::log(a[3]),
                              std::log(a[4])};
        auto fit = tools::LevenbergMarquardt(residuals, q, 800);
        if (fit.sumOfSquares < bestSum) {
            bestSum = fit.sumOfSquares;
            best.a = FromLogParameters(&fit.p[0]);
            best.a2 = FromLogParameters(&fit.p[5]);
            best.weight2 = w;
        }
    }
    best.maxDeviation = 0;
    for (const auto& p : pts) {
        const double s =
            (1 - w) * LowEnergyStopping(best.a, p.t) + w * LowEnergyStopping(best.a2, p.t);
        best.maxDeviation = std::max(best.maxDeviation, std::abs(s / p.s - 1));
    }
    return best.maxDeviation < single.maxDeviation ? best : single;
}

std::vector<double> LowResiduals(const std::vector<double>& q, const std::vector<Point>& pts) {
    const LowEnergyCoefficients a{std::exp(q[0]), q[1], std::exp(q[2]), std::exp(q[3]),
                                  std::exp(q[4])};
    std::vector<double> r;
    r.reserve(pts.size());
    for (const auto& p : pts) {
        const double s = LowEnergyStopping(a, p.t);
        if (!(s > 0) || !std::isfinite(s)) return {};
        r.push_back(std::log(s / p.s));
    }
    return r;
}

LowFit FitLowEnergy(const std::vector<Point>& pts) {
    LowFit best;
    double bestSum = 1e300;
    const Point first = pts.front();
    const Point last = pts.back();
    for (double a2 : {0.5}) {
        for (double a4 : {1.0, 100.0, 1e4}) {
            for (double a5 : {1e-3, 1e-2, 0.1}) {
                const double e1 = first.t * 1000;
                const double a1 = 1.1 * first.s / std::pow(e1, a2);
                const double eN = last.t * 1000;
                const double sLow = a1 * std::pow(eN, a2);
                double inv = 1 / last.s - 1 / sLow;
                double sHigh = inv > 0 ? 1 / inv : 2 * last.s;
                const double a3 = sHigh * eN / std::log(1 + a4 / eN + a5 * eN);
                std::vector<double> q{std::log(a1), a2, std::log(a3), std::log(a4), std::log(a5)};
                auto fit = tools::LevenbergMarquardt(
                    [&](const std::vector<double>& p) { return LowResiduals(p, pts); }, q, 400);
                if (fit.sumOfSquares < bestSum) {
                    bestSum = fit.sumOfSquares;
                    best.a = {std::exp(fit.p[0]), fit.p[1], std::exp(fit.p[2]), std::exp(fit.p[3]),
                              std::exp(fit.p[4])};
                }
            }
        }
    }
    best.maxDeviation = 0;
    for (const auto& p : pts) {
        best.maxDeviation =
            std::max(best.maxDeviation, std::abs(LowEnergyStopping(best.a, p.t) / p.s - 1));
    }
    return best;
}

// Chebyshev polynomials T_0..T_{n-1} at u.
std::vector<double> Chebyshev(double u) {
    std::vector<double> t(ResidualTerms);
    t[0] = 1;
    if (ResidualTerms > 1) t[1] = u;
    for (int k = 2; k < ResidualTerms; ++k) t[k] = 2 * u * t[k - 1] - t[k - 2];
    return t;
}

struct MaterialResult {
    ElectronicParameters p;
    FitResiduals residuals;
    bool ok = false;
};

// Fits one material's electronic stopping power given at the grid energies.
MaterialResult FitMaterial(const Material& m, const std::vector<Point>& all) {
    MaterialResult best;
    double bestScore = 1e300;
    for (std::size_t end = 0; end < all.size(); ++end) {
        const double t1 = all[end].t;
        if (t1 < 0.3 || t1 > 4.0) continue;
        std::vector<Point> low(all.begin(), all.begin() + static_cast<long>(end) + 1);
        LowFit lowFit = FitLowEnergy(low);
        if (m.composition.size() > 1 && lowFit.maxDeviation > 2e-3)
            lowFit = FitTwoForms(low, lowFit);
        for (std::size_t start = end + 1; start < all.size(); ++start) {
            const double t2 = all[start].t;
            if (t2 > std::min(20.0, 8 * t1)) break;
            std::vector<std::vector<double>> basis;
            std::vector<double> target, weight;
            for (std::size_t i = start; i < all.size(); ++i) {
                const double t = all[i].t;
                const double l = all[i].s / BetheFactor(m, t);
                basis.push_back(Chebyshev(ResidualArgument(t)));
                target.push_back(l - PhysicalStoppingNumber(m, t).Total());
                weight.push_back(1 / (l * l));
            }
            auto coefficients = tools::LinearLeastSquares(basis, target, weight);
            if (!coefficients) continue;
            ElectronicParameters p;
            p.low = lowFit.a;
            p.low2 = lowFit.a2;
            p.low2Weight = lowFit.weight2;
            p.lowEnd = t1;
            p.betheStart = t2;
            std::copy(coefficients->begin(), coefficients->end(), p.residual.begin());
            const ElectronicModel model = ModelOf(p);
            FitResiduals res{0, 0};
            double score = 0;
            for (const auto& pt : all) {
                double dev = std::abs(ElectronicStopping(m, model, pt.t) / pt.s - 1);
                if (!std::isfinite(dev)) dev = 1e9;
                double& slot = pt.t <= t1 ? res.lowMax : res.highMax;
                slot = std::max(slot, dev);
                // below 0.01 MeV the tolerance is three times wider
                score = std::max(score, pt.t < 0.01 ? dev / 3 : dev);
            }
            if (score < bestScore) {
                bestScore = score;
                best = {p, res, true};
            }
        }
    }
    return best;
}

std::vector<Point> ElectronicPoints(const MaterialTableData& rows) {
    std::vector<Point> pts;
    for (int i = 1; i <= TableRows; ++i) pts.push_back({rows.Energy[i], rows.StoppingPower[1][i]});
    return pts;
}

// Mean excitation energies (eV) of elements fitted from compounds, for their Bethe form.
double ElementIValue(int z) {
    switch (z) {
        case 3:
            return 40.0;
        case 5:
            return 76.0;
        case 9:
            return 115.0;
        case 17:
            return 174.0;
        case 20:
            return 191.0;
        case 35:
            return 343.0;
        default:
            return 10.0 * z;
    }
}

// The element as a material of its own: the catalogue's where it has one (graphite for carbon),
// otherwise the pure element with the mean excitation energy above.
Material ElementMaterial(int z) {
    for (const auto& m : MaterialCatalogue()) {
        if (m.isElement && m.composition[0].z == z && m.key != "amorphous_carbon") return m;
    }
    Material m;
    m.composition = {{z, 1.0}};
    m.meanExcitationEnergy = ElementIValue(z);
    return m;
}

struct NamedElementFit {
    ElementFit fit;
    std::string source;
};

std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

std::string ParametersText(const ElectronicParameters& p) {
    auto list = [](const auto& values) {
        std::string s = "{";
        for (std::size_t k = 0; k < values.size(); ++k) s += (k ? ", " : "") + Num(values[k]);
        return s + "}";
    };
    std::string s = "{" + list(p.low) + ", " + Num(p.lowEnd) + ", " + Num(p.betheStart) + ", " +
                    list(p.residual);
    if (p.low2Weight > 0) s += ", " + list(p.low2) + ", " + Num(p.low2Weight);
    return s + "}";
}

}  // namespace

int main(int argc, char** argv) {
    std::string reference = ALPHARANGE_DEFAULT_REFERENCE_DIR;
    std::string output = ALPHARANGE_DEFAULT_FIT_OUTPUT;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--reference")
            reference = argv[i + 1];
        else if (a == "--output")
            output = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: alpharange-fit [--reference DIR] [--output FILE]\n");
            return 2;
        }
    }
    std::map<std::string, MaterialTableData> tables;
    for (const auto& m : MaterialCatalogue()) {
        auto t = tools::ReadReferenceTable(reference, m.key);
        if (!t.error.empty()) {
            std::fprintf(stderr, "alpharange-fit: %s\n", t.error.c_str());
            return 1;
        }
        tables[m.key] = t.rows;
    }

    // 1. every catalogue material on its own
    std::vector<std::pair<std::string, MaterialResult>> materialFits;
    for (const auto& m : MaterialCatalogue()) {
        MaterialResult r = FitMaterial(m, ElectronicPoints(tables[m.key]));
        if (!r.ok) {
            std::fprintf(stderr, "alpharange-fit: no fit for %s\n", m.key.c_str());
            return 1;
        }
        std::printf("%-45s T1 %6.3f T2 %6.3f MeV  low %.5f  high %.5f\n", m.key.c_str(), r.p.lowEnd,
                    r.p.betheStart, r.residuals.lowMax, r.residuals.highMax);
        materialFits.emplace_back(m.key, r);
    }
    auto fitOf = [&](const std::string& key) -> const MaterialResult& {
        for (const auto& [k, r] : materialFits) {
            if (k == key) return r;
        }
        throw std::runtime_error("no fit of " + key);
    };

    // 2. elements with a table of their own (graphite stands for carbon)
    std::vector<NamedElementFit> elements;
    for (const auto& m : MaterialCatalogue()) {
        if (!m.isElement || m.key == "amorphous_carbon") continue;
        const auto& r = fitOf(m.key);
        elements.push_back({{m.composition[0].z, r.p, r.residuals, {}}, "own table " + m.key});
    }
    // 3. elements found only in compounds, from what the compound leaves for them
    const std::pair<int, const char*> derived[] = {{9, "polytetrafluoroethylene_teflon"},
                                                   {3, "lithium_fluoride"},
                                                   {5, "lithium_tetraborate"},
                                                   {20, "calcium_fluoride"},
                                                   {17, "polyvinyl_chloride"},
                                                   {35, "photographic_emulsion"}};
    for (const auto& [z, key] : derived) {
        std::vector<ElementFit> current;
        for (const auto& e : elements) current.push_back(e.fit);
        const Material& compound = *FindCatalogueMaterial(key);
        double wX = 0;
        struct Other {
            double weight;
            Material element;
            ElectronicModel model;
        };
        std::vector<Other> others;
        for (const auto& c : compound.composition) {
            if (c.z == z) {
                wX = c.weight;
                continue;
            }
            others.push_back({c.weight, ElementMaterial(c.z), ElementModel(c.z, current)});
        }
        const Material element = ElementMaterial(z);
        std::vector<Point> pts;
        const MaterialTableData& rows = tables[key];
        for (int i = 1; i <= TableRows; ++i) {
            double rest = rows.StoppingPower[1][i];
            for (const auto& o : others)
                rest -= o.weight * ElectronicStopping(o.element, o.model, rows.Energy[i]);
            pts.push_back({rows.Energy[i], rest / wX});
        }
        MaterialResult r = FitMaterial(element, pts);
        if (!r.ok) {
            std::fprintf(stderr, "alpharange-fit: no fit for element %d\n", z);
            return 1;
        }
        std::printf("element %-3s from %-32s T1 %6.3f T2 %6.3f MeV  low %.5f  high %.5f\n",
                    std::string(Element(z).symbol).c_str(), key, r.p.lowEnd, r.p.betheStart,
                    r.residuals.lowMax, r.residuals.highMax);
        elements.push_back({{z, r.p, r.residuals, {}}, std::string("from compound ") + key});
    }
    std::sort(elements.begin(), elements.end(),
              [](const auto& a, const auto& b) { return a.fit.z < b.fit.z; });

    // 4. the high-energy nuclear factor over all element tables
    struct NuclearPoint {
        double eps, raw, ref;
    };
    std::vector<NuclearPoint> nuclearPts;
    for (const auto& m : MaterialCatalogue()) {
        if (!m.isElement) continue;
        const int z = m.composition[0].z;
        const MaterialTableData& rows = tables[m.key];
        for (int i = 1; i <= TableRows; ++i) {
            const double energy = rows.Energy[i];
            if (energy < 0.01) continue;
            const double eps = ReducedEnergy(z, energy);
            nuclearPts.push_back({eps,
                                  ElementNuclearStopping(z, energy) / HighEnergyNuclearFactor(eps),
                                  rows.StoppingPower[2][i]});
        }
    }
    auto nuclearResiduals = [&](const std::vector<double>& q) {
        std::vector<double> res;
        for (const auto& p : nuclearPts) {
            const double l = std::log1p(p.eps / std::exp(q[1]));
            res.push_back(std::log(p.ref / (p.raw / (1 + std::exp(q[0]) * l * l))));
        }
        return res;
    };
    auto nuclearFit =
        tools::LevenbergMarquardt(nuclearResiduals, {std::log(0.007), std::log(3000.0)});
    const double nc = std::exp(nuclearFit.p[0]);
    const double ne = std::exp(nuclearFit.p[1]);
    double nuclearMax = 0;
    for (double r : nuclearResiduals(nuclearFit.p)) nuclearMax = std::max(nuclearMax, std::abs(r));
    std::printf("nuclear high-energy factor: c %.6g eps0 %.6g, largest deviation %.4f\n", nc, ne,
                nuclearMax);

    // 5. the source file
    std::ostringstream out;
    out << "// Written by alpharange-fit (tools/fit_parameters.cpp); do not edit by hand.\n"
           "// Each entry: {low-energy coefficients A1..A5}, T1 (MeV), T2 (MeV), {Chebyshev\n"
           "// coefficients of dL}[, {second low-energy form}, its weight], then the largest "
           "relative\n"
           "// deviations of the fitted electronic stopping power below T1 and from T1 up.\n"
           "#include \"fitted_parameters.h\"\n\n"
           "namespace alpharange::physics {\nnamespace {\n\n"
           "const MaterialFit kMaterialFits[] = {\n";
    for (const auto& [key, r] : materialFits) {
        out << "    {\"" << key << "\",\n     " << ParametersText(r.p) << ",\n     {"
            << Num(r.residuals.lowMax) << ", " << Num(r.residuals.highMax) << "}},\n";
    }
    out << "};\n\nconst ElementFit kElementFits[] = {\n";
    for (const auto& e : elements) {
        out << "    {" << e.fit.z << ",\n     " << ParametersText(e.fit.electronic) << ",\n     {"
            << Num(e.fit.residuals.lowMax) << ", " << Num(e.fit.residuals.highMax) << "},\n     \""
            << e.source << "\"},\n";
    }
    out << "};\n\n}  // namespace\n\n"
           "std::span<const MaterialFit> MaterialFits() { return kMaterialFits; }\n"
           "std::span<const ElementFit> ElementFits() { return kElementFits; }\n"
           "// largest deviation of the nuclear stopping power over all element tables from 0.01 "
           "MeV: "
        << Num(nuclearMax) << "\n"
        << "NuclearHighEnergyFit NuclearHighEnergyParameters() { return {" << Num(nc) << ", "
        << Num(ne) << "}; }\n\n}  // namespace alpharange::physics\n";
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::fprintf(stderr, "alpharange-fit: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("wrote %s\n", output.c_str());
    return 0;
}
