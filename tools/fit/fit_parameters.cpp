// alpharange-fit: fits the model's parameters to the published helium-ion tables and writes
// physics/fitted_parameters.cpp.
//
// For every catalogue material its own electronic stopping curve (tools/reference/curve_fit.h): the
// ln S series below T1 and the residual stopping number from T2 up, by linear least squares, with
// T1, T2 and the term counts chosen to make the largest deviation smallest with few terms. Then the
// element curves for Bragg additivity and the binding and phase correction of compounds
// (tools/reference/compound_fit.h), and the two constants of the high-energy nuclear factor over
// all element tables from 0.01 MeV. Each fit's largest deviations are written beside it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/quoted_text.h"
#include "physics/compound_correction.h"
#include "physics/electronic_stopping.h"
#include "physics/elements.h"
#include "physics/energy_grid.h"
#include "physics/fitted_parameters.h"
#include "physics/material_catalogue.h"
#include "physics/nuclear_stopping.h"
#include "tools/common/command_line.h"
#include "tools/fit/formatted_source.h"
#include "tools/reference/compound_fit.h"
#include "tools/reference/curve_fit.h"
#include "tools/reference/least_squares.h"
#include "tools/reference/reference_tables.h"
#include "tools/reference/validation.h"

namespace {

using namespace alpharange;
using namespace alpharange::physics;

constexpr const char* kHelp = R"(usage: alpharange-fit [--reference DIR] [--output FILE]

Fits the model's parameters to the published helium-ion tables and writes them
as C++ source: each catalogue material's electronic stopping curve, the element
curves for Bragg additivity, the binding and phase correction of compounds and
the high-energy nuclear factor, each with its largest deviations beside it.
The source is formatted with clang-format in the project's style. The fit takes
about half a minute; its progress goes to standard output.

Options:
  --reference DIR  the folder of the published tables, one KEY.csv a material
                   (default: the folder the build was configured with)
  --output FILE    where to write the source (default: the source tree's
                   physics/fitted_parameters.cpp); it is replaced only once the
                   whole fit has succeeded
  --help           this text
  --version        the version

Exit codes: 0 written; 1 a published table unreadable, or the source could not
be written or formatted; 2 bad usage (an unknown option, one without its value).

example: alpharange-fit --output /tmp/fitted_parameters.cpp
)";

std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

template <typename Values>
std::string List(const Values& values, int n) {
    std::string s = "{";
    for (int k = 0; k < n; ++k) s += (k ? ", " : "") + Num(values[static_cast<std::size_t>(k)]);
    return s + "}";
}

// One curve, one named field a line.
std::string ParametersText(const ElectronicParameters& p, const FitResiduals& r,
                           const std::string& indent) {
    return indent + ".electronic = {.low = " + List(p.low, p.lowTerms) + ",\n" + indent +
           "               .lowTerms = " + std::to_string(p.lowTerms) + ",\n" + indent +
           "               .lowSlope = " + Num(p.lowSlope) + ",\n" + indent +
           "               .lowEnd = " + Num(p.lowEnd) + ",\n" + indent +
           "               .betheStart = " + Num(p.betheStart) + ",\n" + indent +
           "               .residual = " + List(p.residual, p.residualTerms) + ",\n" + indent +
           "               .residualTerms = " + std::to_string(p.residualTerms) + "},\n" + indent +
           ".residuals = {.lowMax = " + Num(r.lowMax) + ", .highMax = " + Num(r.highMax) + "}";
}

void Report(const std::string& name, const tools::CurveFit& r) {
    std::printf("%-45s T1 %6.3f T2 %6.3f MeV  terms %d+%d  low %.5f  high %.5f  cond %.0f %.0f\n",
                name.c_str(), r.p.lowEnd, r.p.betheStart, r.p.lowTerms, r.p.residualTerms,
                r.residuals.lowMax, r.residuals.highMax, r.lowCondition, r.residualCondition);
}

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine line("alpharange-fit", {{"--reference", true}, {"--output", true}});
    if (!line.Parse(argc, argv)) return line.FailParse();
    if (const std::optional<int> answered = line.Answer(kHelp)) return *answered;
    if (!line.Words().empty()) {
        return line.Fail(tools::ExitUsage, "unexpected argument '" +
                                               QuotedText(line.Words().front()) +
                                               "' (alpharange-fit --help lists the options)");
    }
    const std::string reference =
        line.Value("--reference").value_or(ALPHARANGE_DEFAULT_REFERENCE_DIR);
    const std::string output = line.Value("--output").value_or(ALPHARANGE_DEFAULT_FIT_OUTPUT);
    if (output.empty()) return line.Fail(tools::ExitUsage, "--output: give a file name");
    // Checked before the fit, which takes half a minute.
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return line.Fail(tools::ExitUsage,
                         "--output: no folder " + QuotedText(folder.string(), 200));
    tools::Tables tables;
    for (const auto& m : MaterialCatalogue()) {
        auto t = tools::ReadReferenceTable(reference, m.key);
        if (!t.error.empty()) {
            std::fprintf(stderr, "alpharange-fit: %s\n", t.error.c_str());
            return 1;
        }
        tables[m.key] = t.rows;
    }

    // 1. every catalogue material on its own
    std::vector<std::pair<std::string, tools::CurveFit>> materialFits;
    for (const auto& m : MaterialCatalogue()) {
        tools::CurveFit r = tools::FitCurve(m, tools::ElectronicPoints(tables[m.key]),
                                            tables[m.key].Range[Ranges::Csda][1]);
        if (!r.ok) {
            std::fprintf(stderr, "alpharange-fit: no fit for %s\n", m.key.c_str());
            return 1;
        }
        Report(m.key, r);
        std::printf("    power law below 0.001 MeV: T^%.3f\n", r.p.lowSlope);
        materialFits.emplace_back(m.key, r);
    }

    // 2. elements with a table of their own (graphite stands for carbon), fitted with the
    // element's mean excitation energy
    std::vector<ElementFit> own;
    std::deque<std::string> ownSources;
    for (const auto& m : MaterialCatalogue()) {
        if (!m.isElement || m.key == "amorphous_carbon") continue;
        const int z = m.composition[0].z;
        Material e = m;
        e.meanExcitationEnergy = Element(z).meanExcitationEnergy;
        const tools::CurveFit r = e.meanExcitationEnergy == m.meanExcitationEnergy
                                      ? materialFits[&m - &MaterialCatalogue()[0]].second
                                      : tools::FitCurve(e, tools::ElectronicPoints(tables[m.key]),
                                                        tables[m.key].Range[Ranges::Csda][1]);
        ownSources.push_back("own table " + m.key);
        own.push_back({z, r.p, r.residuals, ownSources.back()});
    }
    // 3. elements found only in compounds, and the correction of compounds
    const tools::CompoundModelFit compound = tools::FitCompoundModel(tables, own, {});
    if (!compound.error.empty()) {
        std::fprintf(stderr, "alpharange-fit: %s\n", compound.error.c_str());
        return 1;
    }
    for (const auto& e : compound.elements) {
        if (e.source.starts_with("from compound")) {
            std::printf("element %-3s %s  T1 %6.3f T2 %6.3f  low %.5f  high %.5f\n",
                        std::string(Element(e.z).symbol).c_str(), std::string(e.source).c_str(),
                        e.electronic.lowEnd, e.electronic.betheStart, e.residuals.lowMax,
                        e.residuals.highMax);
        }
    }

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
                                  rows.StoppingPower[Power::Nuclear][i]});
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

    // 5. the expected error of the composition path, by leave-one-out with these fits
    // (each compound also without the compounds its derived element curves come from)
    const auto loo = tools::LeaveOneOut(tables, own, compound.elements, true);
    // with each compound's published mean excitation energy, and with the rule's
    std::vector<ExpectedBandError> expected, expectedRule;
    for (int b = 0; b < tools::BandCount; ++b) {
        const auto figure = [&](auto pick) { return tools::Summarise(loo, pick, b); };
        const auto total = figure(+[](const tools::CompoundValidation& c, int k) {
            return c.corrected.total[static_cast<std::size_t>(k)];
        });
        const auto csda = figure(+[](const tools::CompoundValidation& c, int k) {
            return c.corrected.csda[static_cast<std::size_t>(k)];
        });
        const auto totalRule = figure(+[](const tools::CompoundValidation& c, int k) {
            return c.ruleI.total[static_cast<std::size_t>(k)];
        });
        const auto csdaRule = figure(+[](const tools::CompoundValidation& c, int k) {
            return c.ruleI.csda[static_cast<std::size_t>(k)];
        });
        const double lower = tools::BandEdges[static_cast<std::size_t>(b)];
        const double upper = tools::BandEdges[static_cast<std::size_t>(b) + 1];
        expected.push_back({lower, upper, total.median, total.largest, csda.median, csda.largest});
        expectedRule.push_back(
            {lower, upper, totalRule.median, totalRule.largest, csdaRule.median, csdaRule.largest});
        std::printf(
            "leave-one-out %-16s total %.3f / %.3f  CSDA %.3f / %.3f  I by the rule: total "
            "%.3f / %.3f  CSDA %.3f / %.3f\n",
            tools::BandName(b).c_str(), total.median, total.largest, csda.median, csda.largest,
            totalRule.median, totalRule.largest, csdaRule.median, csdaRule.largest);
    }

    // 6. the expected error of an element without a table, by leave-one-out over the elements
    // with tables
    const auto elementLoo = tools::ElementsLeaveOneOut(tables, own);
    std::vector<ExpectedBandError> expectedElement;
    for (int b = 0; b < tools::BandCount; ++b) {
        const auto total = tools::SummariseElements(elementLoo, b);
        const auto csda = tools::SummariseElements(elementLoo, b, true);
        expectedElement.push_back({tools::BandEdges[static_cast<std::size_t>(b)],
                                   tools::BandEdges[static_cast<std::size_t>(b) + 1], total.median,
                                   total.largest, csda.median, csda.largest});
        std::printf("element leave-one-out %-16s total %.4f / %.4f  CSDA %.4f / %.4f\n",
                    tools::BandName(b).c_str(), total.median, total.largest, csda.median,
                    csda.largest);
    }

    // 7. the source file
    std::ostringstream out;
    out << "// Written by alpharange-fit (tools/fit/fit_parameters.cpp); do not edit by hand.\n"
           "//\n"
           "// Each curve: .low, the Chebyshev coefficients of ln S (S in MeV cm2/g) in ln T over "
           "the\n"
           "// fit window [0.001 MeV, lowEnd = T1]; .residual, those of the residual stopping "
           "number\n"
           "// dL in ln T over [betheStart = T2, 1000 MeV]; the Bethe form holds from T2 up and "
           "is\n"
           "// joined to the series between T1 and T2 (physics/electronic_stopping.h). Where each "
           "form\n"
           "// is valid: the series only in its window (below it, its end's value and slope going\n"
           "// over to T^lowSlope), dL only in its interval (held at its ends outside). "
           ".residuals:\n"
           "// largest relative deviations of the fitted electronic stopping power from the\n"
           "// published table below T1 and from T1 up to 1000 MeV.\n"
           "#include \"physics/fitted_parameters.h\"\n\n"
           "#include \"physics/compound_correction.h\"\n"
           "#include \"physics/element_estimate.h\"\n\n"
           "namespace alpharange::physics {\nnamespace {\n\n"
           "const MaterialFit kMaterialFits[] = {\n";
    for (const auto& [key, r] : materialFits) {
        out << "    {.key = \"" << key << "\",\n"
            << ParametersText(r.p, r.residuals, "     ") << "},\n";
    }
    out << "};\n\n// Element curves for Bragg additivity; their Bethe forms use the element's "
           "mean\n"
           "// excitation energy (elements.cpp).\n"
           "const ElementFit kElementFits[] = {\n";
    for (const auto& e : compound.elements) {
        out << "    {.z = " << e.z << ",\n"
            << ParametersText(e.electronic, e.residuals, "     ") << ",\n     .source = \""
            << e.source << "\"},\n";
    }
    out << "};\n\n// The binding and phase correction of compounds (compound_correction.h): "
           "a[feature]\n"
           "// at the knot energies 0.001 ... 3 MeV, fitted to the compounds\n//";
    int column = 2;
    for (const auto& key : compound.trainedOn) {
        if (column + key.size() + 1 > 98) {
            out << "\n//";
            column = 2;
        }
        out << " " << key;
        column += static_cast<int>(key.size()) + 1;
    }
    out << "\nconst CorrectionCoefficients kCorrection{{{\n";
    for (int g = 0; g < CorrectionFeatures; ++g) {
        out << "    " << List(compound.coefficients.a[static_cast<std::size_t>(g)], CorrectionKnots)
            << ",  // " << CorrectionFeatureName(g) << "\n";
    }
    out << "}}};\n\n// The expected error of a table from a composition, by leave-one-out (each "
           "compound also\n"
           "// without the compounds its F, Li, B, Ca, Cl or Br curves come from) over the "
        << loo.size()
        << " published compounds:\n// {band from, to (MeV), total stopping median, largest, CSDA "
           "range median, largest}, with each compound's published mean excitation energy and "
           "with\n// the rule's (mean_excitation.h)\nconst ExpectedBandError kExpectedError[] = "
           "{\n";
    for (const auto* list : {&expected, &expectedRule}) {
        if (list == &expectedRule) out << "};\nconst ExpectedBandError kExpectedErrorRuleI[] = {\n";
        for (const auto& e : *list) {
            out << "    {" << Num(e.lower) << ", " << Num(e.upper) << ", " << Num(e.totalMedian)
                << ", " << Num(e.totalLargest) << ", " << Num(e.csdaMedian) << ", "
                << Num(e.csdaLargest) << "},\n";
        }
    }
    out << "};\n\n// The expected error of an element without a table (element_estimate.h), by "
           "leave-one-out over\n// the "
        << elementLoo.size()
        << " elements with tables: {band from, to (MeV), total stopping median, largest, CSDA "
           "range\n// median, largest}\nconst ExpectedBandError kElementExpectedError[] = {\n";
    for (const auto& e : expectedElement) {
        out << "    {" << Num(e.lower) << ", " << Num(e.upper) << ", " << Num(e.totalMedian) << ", "
            << Num(e.totalLargest) << ", " << Num(e.csdaMedian) << ", " << Num(e.csdaLargest)
            << "},\n";
    }
    out << "};\n\n}  // namespace\n\n"
           "std::span<const MaterialFit> MaterialFits() { return kMaterialFits; }\n"
           "std::span<const ElementFit> ElementFits() { return kElementFits; }\n"
           "const CorrectionCoefficients& FittedCorrectionCoefficients() { return kCorrection; }\n"
           "std::span<const ExpectedBandError> ElementExpectedError() { return "
           "kElementExpectedError; }\n"
           "std::span<const ExpectedBandError> CompositionExpectedError(bool ruleI) {\n"
           "    return ruleI ? std::span<const ExpectedBandError>(kExpectedErrorRuleI) : "
           "kExpectedError;\n}\n"
           "// largest deviation of the nuclear stopping power over all element tables from 0.01 "
           "MeV: "
        << Num(nuclearMax) << "\n"
        << "NuclearHighEnergyFit NuclearHighEnergyParameters() { return {" << Num(nc) << ", "
        << Num(ne) << "}; }\n\n}  // namespace alpharange::physics\n";
    const std::string error =
        tools::WriteFormattedSource(output, out.str(), ALPHARANGE_SOURCE_STYLE);
    if (!error.empty()) return line.Fail(tools::ExitRefused, error);
    std::printf("wrote %s\n", QuotedText(output, 200).c_str());
    return 0;
}
