// alpharange-accuracy: prints how far the computed tables lie from the published ones.
//
// Per material the largest relative deviation of each quantity in its energy range with the
// material's own parameters (the bundled tables); then, for every compound, the leave-one-out
// figures of the composition path (what a user's table of a material of their own is made by):
// per energy band the largest deviation of the total stopping power and of the CSDA range, from
// element curves and a correction fitted without that compound, beside the plain Bragg sum of the
// same element curves; the compounds beyond the 12 % aimed for above 0.1 MeV, with the elements
// they had to do without, and the largest deviation of all the others; then every element with a
// table computed as if it had none (the estimate of an element without a table), per element and
// band, the medians against their goals, and the forms the estimate could take compared by the
// same leave-one-out. --summary prints only the summary tables. --shrinkage prints instead what a
// weaker correction trades: the leave-one-out figures with the fitted correction scaled by 0, 0.25,
// 0.5, 0.75 and 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/quoted_text.h"
#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/material_catalogue.h"
#include "physics/mean_excitation.h"
#include "physics/table_model.h"
#include "tools/accuracy/accuracy.h"
#include "tools/common/command_line.h"
#include "tools/reference/reference_tables.h"
#include "tools/reference/validation.h"

namespace {

using namespace alpharange;
using namespace alpharange::tools;

constexpr const char* kHelp =
    R"(usage: alpharange-accuracy [--reference DIR] [--summary | --shrinkage]

Prints, as Markdown tables, how far the program's tables lie from the published
helium-ion tables: per material the largest relative deviation of each quantity
with its own fitted parameters; for every compound the leave-one-out figures of
a table made from a composition (what a user's own table is made by), per
energy band, beside the plain Bragg sum; the compounds beyond the aim and the
mean excitation energies of Bragg's rule; every element with a table computed
as if it had none (how an element without a table is estimated), per element
and band, the medians against their goals and the forms an estimate could
take. It needs the published tables (one
KEY.csv a material), which the program itself never reads.

Options:
  --reference DIR  the folder of the published tables (default: the folder the
                   build was configured with)
  --summary        only the summary tables
  --shrinkage      instead, the leave-one-out figures with the fitted correction
                   scaled by 0, 0.25, 0.5, 0.75 and 1
  --help           this text
  --version        the version

Exit codes: 0 printed; 1 the published tables not found or unreadable; 2 bad
usage (an unknown option, one without its value, --summary with --shrinkage).

example: alpharange-accuracy --summary
)";

void PrintFittedSummary(const std::vector<MaterialDeviations>& all) {
    std::printf(
        "\nBundled tables, each material with its own fitted parameters (a compact fit of the "
        "published table):\n\n");
    std::printf("| Quantity | Target | Largest (material) | Within target |\n");
    std::printf("|---|---|---|---|\n");
    for (int k = 0; k < QuantityCount; ++k) {
        const Quantity q = AllQuantities[k];
        const MaterialDeviations* worst = nullptr;
        int within = 0;
        for (const auto& d : all) {
            if (!worst || d.fitted[k].largest > worst->fitted[k].largest) worst = &d;
            if (d.fitted[k].largest <= TargetTolerance(q)) ++within;
        }
        std::printf("| %s | %.0f %% | %.2f %% (%s) | %d of %zu |\n", QuantityName(q),
                    100 * TargetTolerance(q), 100 * worst->fitted[k].largest,
                    worst->fileName.c_str(), within, all.size());
    }
}

double Total(const CompoundValidation& c, int b) {
    return c.corrected.total[static_cast<std::size_t>(b)];
}
double Csda(const CompoundValidation& c, int b) {
    return c.corrected.csda[static_cast<std::size_t>(b)];
}
double RuleTotal(const CompoundValidation& c, int b) {
    return c.ruleI.total[static_cast<std::size_t>(b)];
}
double RuleCsda(const CompoundValidation& c, int b) {
    return c.ruleI.csda[static_cast<std::size_t>(b)];
}
double BraggTotal(const CompoundValidation& c, int b) {
    return c.bragg.total[static_cast<std::size_t>(b)];
}
double BraggCsda(const CompoundValidation& c, int b) {
    return c.bragg.csda[static_cast<std::size_t>(b)];
}

std::string Figure(const BandSummary& s) {
    char b[80];
    std::snprintf(b, sizeof b, "%.1f / %.1f %%", 100 * s.median, 100 * s.largest);
    return b;
}

void PrintLeaveOneOutSummary(const std::vector<CompoundValidation>& v, const char* how) {
    std::printf(
        "\nCompounds from their composition, leave-one-out over the %zu published compounds%s "
        "(median / largest of each compound's largest deviation in the band):\n\n",
        v.size(), how);
    std::printf(
        "| Band | Total stopping | CSDA range | Total, I by the rule | CSDA, I by the rule | "
        "Total, plain Bragg | CSDA, plain Bragg | Worse than plain Bragg by > 0.5 %% |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int b = 0; b < BandCount; ++b) {
        int worse = 0;
        std::string names;
        for (const auto& c : v) {
            if (WorseThanBragg(c, b)) {
                ++worse;
                names += (names.empty() ? " (" : ", ") + c.fileName;
            }
        }
        if (!names.empty()) names += ")";
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %d%s |\n", BandName(b).c_str(),
                    Figure(Summarise(v, Total, b)).c_str(), Figure(Summarise(v, Csda, b)).c_str(),
                    Figure(Summarise(v, RuleTotal, b)).c_str(),
                    Figure(Summarise(v, RuleCsda, b)).c_str(),
                    Figure(Summarise(v, BraggTotal, b)).c_str(),
                    Figure(Summarise(v, BraggCsda, b)).c_str(), worse, names.c_str());
    }
}

void PrintLeaveOneOut(const std::vector<CompoundValidation>& v) {
    std::printf(
        "\nLeave-one-out, largest deviation in %% of total stopping / CSDA range per band "
        "[plain Bragg]\n%-28s",
        "compound");
    for (int b = 0; b < BandCount; ++b) std::printf(" %-21s", BandName(b).c_str());
    std::printf("\n");
    for (const auto& c : v) {
        std::printf("%-28s", c.fileName.c_str());
        for (std::size_t b = 0; b < BandCount; ++b) {
            char cell[64];
            std::snprintf(cell, sizeof cell, "%.1f/%.1f [%.1f/%.1f]", 100 * c.corrected.total[b],
                          100 * c.corrected.csda[b], 100 * c.bragg.total[b], 100 * c.bragg.csda[b]);
            std::printf(" %-21s", cell);
        }
        std::printf("\n");
    }
}

// Elements without curves of their own, and how the compounds that contain them fare.
void PrintInterpolatedElements(const std::vector<CompoundValidation>& v) {
    std::printf(
        "\nElements without a curve of their own, in published compounds at 5 %% by weight or "
        "more: leave-one-out largest deviation of total stopping per band (%%)\n");
    for (int z = 1; z <= 92; ++z) {
        const std::string origin = physics::ElementCurveOrigin(z);
        if (!origin.starts_with(physics::EstimatedOrigin)) continue;
        for (const auto& m : physics::MaterialCatalogue()) {
            double weight = 0;
            for (const auto& c : m.composition) {
                if (c.z == z) weight = c.weight;
            }
            if (weight < 0.05) continue;
            for (const auto& c : v) {
                if (c.key != m.key) continue;
                std::printf(
                    "%-3s %-40s %-26s %4.0f %%:", std::string(physics::Element(z).symbol).c_str(),
                    origin.c_str(), c.fileName.c_str(), 100 * weight);
                for (std::size_t b = 0; b < BandCount; ++b)
                    std::printf(" %5.1f", 100 * c.corrected.total[b]);
                std::printf("\n");
            }
        }
    }
}

constexpr double LimitAbove100keV = 0.12;

double LargestAbove100keV(const BandDeviations& d) {
    double largest = 0;
    for (int b = 0; b < BandCount; ++b) {
        const auto k = static_cast<std::size_t>(b);
        if (BandEdges[k] >= 0.1) largest = std::max({largest, d.total[k], d.csda[k]});
    }
    return largest;
}

// The elements of compound m (5 % by weight or more) whose curves the leave-one-out fit of m had
// to interpolate in Z: those without a table of their own and, among the elements derived from a
// compound, those whose compound was left out with m.
std::string InterpolatedElementsOf(const physics::Material& m, bool strict) {
    std::string names;
    for (const auto& c : m.composition) {
        if (c.weight < 0.05) continue;
        bool interpolated = physics::ElementCurveOrigin(c.z).starts_with(physics::EstimatedOrigin);
        for (const auto& d : DerivedElements()) {
            if (d.z == c.z && (strict || m.key == d.key)) interpolated = true;
        }
        if (interpolated)
            names += (names.empty() ? "" : ", ") + std::string(physics::Element(c.z).symbol);
    }
    return names;
}

// Above 0.1 MeV: the compounds beyond the limit aimed for, and the largest of all the others.
void PrintLimits(const std::vector<CompoundValidation>& v, bool strict) {
    std::printf(
        "\nAbove 0.1 MeV, compounds whose largest deviation (total stopping or CSDA range) exceeds "
        "%.0f %%, %s:\n\n",
        100 * LimitAbove100keV, strict ? "strict leave-one-out" : "leave-one-out");
    std::printf("| Compound | Largest | Plain Bragg | Elements estimated without a curve |\n");
    std::printf("|---|---|---|---|\n");
    const CompoundValidation* worstOther = nullptr;
    int others = 0;
    for (const auto& c : v) {
        const double largest = LargestAbove100keV(c.corrected);
        if (largest <= LimitAbove100keV) {
            ++others;
            if (!worstOther || largest > LargestAbove100keV(worstOther->corrected)) worstOther = &c;
            continue;
        }
        const std::string interpolated =
            InterpolatedElementsOf(*physics::FindCatalogueMaterial(c.key), strict);
        std::printf("| %s | %.1f %% | %.1f %% | %s |\n", c.fileName.c_str(), 100 * largest,
                    100 * LargestAbove100keV(c.bragg),
                    interpolated.empty() ? "none" : interpolated.c_str());
    }
    if (worstOther) {
        std::printf("\nThe other %d compounds: largest %.1f %% (%s).\n", others,
                    100 * LargestAbove100keV(worstOther->corrected), worstOther->fileName.c_str());
    }
}

// The leave-one-out figures with the fitted correction scaled: the medians against the number of
// compounds worse than the plain Bragg sum.
void PrintShrinkage(const Tables& tables) {
    const std::vector<physics::ElementFit> like{physics::ElementFits().begin(),
                                                physics::ElementFits().end()};
    for (const bool strict : {false, true}) {
        std::printf(
            "\nThe fitted correction scaled by a factor, %s: per band the median / largest of "
            "total stopping, the median of CSDA range, and the number of compounds worse than "
            "plain Bragg by > 0.5 %%\n\n| Factor |",
            strict ? "strict leave-one-out" : "leave-one-out");
        for (int b = 0; b < BandCount; ++b) std::printf(" %s |", BandName(b).c_str());
        std::printf("\n|---|");
        for (int b = 0; b < BandCount; ++b) std::printf("---|");
        std::printf("\n");
        for (const double shrink : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const auto v = LeaveOneOut(tables, OwnTableElements(), like, strict, shrink);
            std::printf("| %.2f |", shrink);
            for (int b = 0; b < BandCount; ++b) {
                int worse = 0;
                for (const auto& c : v) worse += WorseThanBragg(c, b);
                const BandSummary total = Summarise(v, Total, b), csda = Summarise(v, Csda, b);
                std::printf(" %.1f / %.1f, %.1f; %d |", 100 * total.median, 100 * total.largest,
                            100 * csda.median, worse);
            }
            std::printf("\n");
        }
    }
}

// What the estimate of an element without a table is worth: every element with a table of its
// own (but the lightest and the heaviest) computed as if it had none.
void PrintElementsLeaveOneOut(const std::vector<ElementValidation>& v, bool summaryOnly) {
    if (!summaryOnly) {
        std::printf(
            "\nElements without tables, measured on the %zu elements with tables: each computed "
            "from its own physics and its neighbours as if it had no table, largest deviation of "
            "total stopping / CSDA range per band (%%)\n%-10s %-58s",
            v.size(), "element", "estimated");
        for (int b = 0; b < BandCount; ++b) std::printf(" %-11s", BandName(b).c_str());
        std::printf("\n");
        for (const auto& e : v) {
            std::printf("%-10s %-58s", e.fileName.c_str(), e.origin.c_str());
            for (std::size_t b = 0; b < BandCount; ++b) {
                char cell[32];
                std::snprintf(cell, sizeof cell, "%.1f/%.1f", 100 * e.estimated.total[b],
                              100 * e.estimated.csda[b]);
                std::printf(" %-11s", cell);
            }
            std::printf("\n");
        }
    }
    std::printf(
        "\nElements without tables, leave-one-out over the %zu elements with tables (median / "
        "largest of each element's largest deviation in the band; the goal of the median; the "
        "elements beyond %.0f times the median):\n\n| Band | Total stopping | CSDA range | Goal "
        "(total) | Met | Beyond %.0f x median |\n|---|---|---|---|---|---|\n",
        v.size(), ElementLargestOverMedian, ElementLargestOverMedian);
    for (int b = 0; b < BandCount; ++b) {
        const ElementBandSummary t = SummariseElements(v, b), c = SummariseElements(v, b, true);
        int beyond = 0;
        for (const auto& e : v) {
            beyond += e.estimated.total[static_cast<std::size_t>(b)] >
                      ElementLargestOverMedian * t.median;
        }
        std::printf("| %s | %.2f / %.1f %% (%s) | %.2f / %.1f %% (%s) | %.1f %% | %s | %d |\n",
                    BandName(b).c_str(), 100 * t.median, 100 * t.largest, t.worst.c_str(),
                    100 * c.median, 100 * c.largest, c.worst.c_str(), 100 * ElementMedianGoal(b),
                    t.median <= ElementMedianGoal(b) ? "yes" : "no", beyond);
    }
}

// The forms an estimate could take, by the same leave-one-out: median (largest) per band.
void PrintEstimateForms(const Tables& tables) {
    std::printf(
        "\nForms of the estimate compared, leave-one-out over the elements with tables (median "
        "(largest) of total stopping per band):\n\n| Form |");
    for (int b = 0; b < BandCount; ++b) std::printf(" %s |", BandName(b).c_str());
    std::printf("\n|---|");
    for (int b = 0; b < BandCount; ++b) std::printf("---|");
    std::printf("\n");
    for (const EstimateForm form : AllEstimateForms) {
        const auto v = ElementsLeaveOneOut(tables, OwnTableElements(), form);
        std::printf("| %s |", EstimateFormName(form));
        for (int b = 0; b < BandCount; ++b) {
            const ElementBandSummary t = SummariseElements(v, b);
            std::printf(" %.2f (%.1f) %% |", 100 * t.median, 100 * t.largest);
        }
        std::printf("\n");
    }
}

void PrintMeanExcitationRule() {
    std::printf("\nDefault mean excitation energy by the rule against the published value (eV)\n");
    for (const auto& m : physics::MaterialCatalogue()) {
        if (m.isElement) continue;
        const double rule = physics::DefaultMeanExcitationEnergy(m.composition, m.phase).value;
        std::printf("%-28s %7.1f %7.1f  %+5.1f %%\n", m.fileName.c_str(), m.meanExcitationEnergy,
                    rule, 100 * (rule / m.meanExcitationEnergy - 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line("alpharange-accuracy",
                     {{"--reference", true}, {"--summary", false}, {"--shrinkage", false}});
    if (!line.Parse(argc, argv)) return line.FailParse();
    if (const std::optional<int> answered = line.Answer(kHelp)) return *answered;
    if (!line.Words().empty()) {
        return line.Fail(ExitUsage, "unexpected argument '" + QuotedText(line.Words().front()) +
                                        "' (alpharange-accuracy --help lists the options)");
    }
    const bool summaryOnly = line.Has("--summary"), shrinkage = line.Has("--shrinkage");
    if (summaryOnly && shrinkage)
        return line.Fail(ExitUsage, "give --summary or --shrinkage, not both");
    const std::string reference =
        line.Value("--reference").value_or(ALPHARANGE_DEFAULT_REFERENCE_DIR);
    std::error_code ec;
    if (!std::filesystem::is_directory(reference, ec)) {
        return line.Fail(ExitRefused, "published tables not found at " +
                                          QuotedText(reference, 200) +
                                          " (give their folder with --reference DIR)");
    }
    const Result<std::vector<MaterialDeviations>> compared = CompareCatalogue(reference);
    if (!compared)
        return line.Fail(ExitRefused, "published tables at " + QuotedText(reference, 200) + ": " +
                                          compared.error());
    const std::vector<MaterialDeviations>& all = *compared;
    Tables tables;
    for (const auto& m : physics::MaterialCatalogue())
        tables[m.key] = ReadReferenceTable(reference, m.key).rows;
    if (shrinkage) {
        PrintShrinkage(tables);
        return 0;
    }
    const auto loo = LeaveOneOut(tables, OwnTableElements(),
                                 {physics::ElementFits().begin(), physics::ElementFits().end()});
    if (!summaryOnly) {
        std::printf(
            "Largest relative deviation in %%, own parameters\n%-28s %13s %13s %13s %13s %13s "
            "%13s\n",
            "material", "tot>=10keV", "tot<10keV", "el>=10keV", "nuc>=10keV", "CSDA>=.1MeV",
            "proj>=.1MeV");
        for (const auto& d : all) {
            std::printf("%-28s", d.fileName.c_str());
            for (int k = 0; k < QuantityCount; ++k) {
                const bool miss = d.fitted[k].largest > TargetTolerance(AllQuantities[k]);
                std::printf(" %6.2f%c      ", 100 * d.fitted[k].largest, miss ? '!' : ' ');
            }
            std::printf("\n");
        }
        std::printf("! misses the target.\n");
        PrintLeaveOneOut(loo);
        PrintInterpolatedElements(loo);
        PrintMeanExcitationRule();
    }
    PrintElementsLeaveOneOut(ElementsLeaveOneOut(tables, OwnTableElements()), summaryOnly);
    PrintEstimateForms(tables);
    PrintFittedSummary(all);
    PrintLeaveOneOutSummary(loo, "");
    const auto strict =
        LeaveOneOut(tables, OwnTableElements(),
                    {physics::ElementFits().begin(), physics::ElementFits().end()}, true);
    PrintLeaveOneOutSummary(strict,
                            ", each also without the compounds its F, Li, B, Ca, Cl or Br curves "
                            "come from");
    PrintLimits(loo, false);
    PrintLimits(strict, true);
    return 0;
}
