// alpharange-accuracy: prints how far the computed tables lie from the published ones.
//
//   alpharange-accuracy [--reference DIR] [--summary]
//
// Per material the largest relative deviation of each quantity in its energy range, with the
// material's own parameters and, for compounds, predicted from element parameters only; then a
// summary table (largest over all materials, and how many meet the target).
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/accuracy.h"

namespace {

using namespace alpharange::tools;

void PrintSummary(const std::vector<MaterialDeviations>& all) {
    std::printf(
        "\n| Quantity | Target | Fitted: largest (material) | Fitted: within target |"
        " Compounds from elements only: median / largest |\n");
    std::printf("|---|---|---|---|---|\n");
    for (int k = 0; k < QuantityCount; ++k) {
        const Quantity q = AllQuantities[k];
        const MaterialDeviations* worst = nullptr;
        int within = 0;
        std::vector<double> predicted;
        for (const auto& d : all) {
            if (!worst || d.fitted[k].largest > worst->fitted[k].largest) worst = &d;
            if (d.fitted[k].largest <= TargetTolerance(q)) ++within;
            if (!d.isElement && !d.elementsFromThisCompound)
                predicted.push_back(d.predicted[k].largest);
        }
        std::sort(predicted.begin(), predicted.end());
        const double median = predicted.empty() ? 0 : predicted[predicted.size() / 2];
        const double largest = predicted.empty() ? 0 : predicted.back();
        std::printf("| %s | %.0f %% | %.2f %% (%s) | %d of %zu | %.1f %% / %.1f %% |\n",
                    QuantityName(q), 100 * TargetTolerance(q), 100 * worst->fitted[k].largest,
                    worst->fileName.c_str(), within, all.size(), 100 * median, 100 * largest);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string reference = ALPHARANGE_DEFAULT_REFERENCE_DIR;
    bool summaryOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--reference" && i + 1 < argc)
            reference = argv[++i];
        else if (a == "--summary")
            summaryOnly = true;
        else {
            std::fprintf(stderr, "usage: alpharange-accuracy [--reference DIR] [--summary]\n");
            return 2;
        }
    }
    std::string error;
    const auto all = CompareCatalogue(reference, error);
    if (!error.empty()) {
        std::fprintf(stderr, "alpharange-accuracy: %s\n", error.c_str());
        return 1;
    }
    if (!summaryOnly) {
        std::printf(
            "Largest relative deviation in %%, own parameters [from element parameters only]"
            "\n%-28s %13s %13s %13s %13s %13s %13s\n",
            "material", "tot>=10keV", "tot<10keV", "el>=10keV", "nuc>=10keV", "CSDA>=.1MeV",
            "proj>=.1MeV");
        for (const auto& d : all) {
            std::printf("%-28s", d.fileName.c_str());
            for (int k = 0; k < QuantityCount; ++k) {
                const bool miss = d.fitted[k].largest > TargetTolerance(AllQuantities[k]);
                std::printf(" %6.2f%c      ", 100 * d.fitted[k].largest, miss ? '!' : ' ');
            }
            std::printf("\n");
            if (!d.isElement) {
                std::printf("%-28s", d.elementsFromThisCompound ? "  [elements; fitted here*]"
                                                                : "  [from elements]");
                for (int k = 0; k < QuantityCount; ++k) {
                    std::printf(" [%6.2f]     ", 100 * d.predicted[k].largest);
                }
                std::printf("\n");
            }
        }
        std::printf(
            "! misses the target.  * an element's parameters were fitted to this table, so "
            "its prediction is not independent.\n");
    }
    PrintSummary(all);
    return 0;
}
