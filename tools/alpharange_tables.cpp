// alpharange-tables: writes helium-ion stopping-power and range tables.
//
//   alpharange-tables --all DIR
//       the bundled set of 74 tables into DIR/qe and DIR/qec
//   alpharange-tables (--formula F | --fractions LIST) --density RHO --ivalue I --title TITLE
//                     [--gas] --output FILE
//       one table of a material a user describes; LIST is "H:0.111894,O:0.888106"
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "physics/formula.h"
#include "physics/material.h"
#include "tools/table_set.h"

namespace {

using namespace alpharange;

constexpr const char* kUsage =
    "usage: alpharange-tables --all DIR\n"
    "       alpharange-tables (--formula FORMULA | --fractions Sym:w,Sym:w,...)\n"
    "                         --density G_PER_CM3 --ivalue EV --title TITLE [--gas]\n"
    "                         --output FILE\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "alpharange-tables: %s\n", message.c_str());
    return 2;
}

bool ParsePositive(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value > 0;
}

int RunAll(const std::string& dir) {
    const bool tty = isatty(fileno(stdout));
    std::string error =
        tools::WriteTableSet(dir, [tty](int done, int total, const std::string& name) {
            if (tty) {
                std::printf("\rWriting tables: %2d/%d %-28s", done, total, name.c_str());
                std::fflush(stdout);
            }
        });
    if (tty) std::printf("\n");
    if (!error.empty()) {
        std::fprintf(stderr, "alpharange-tables: %s\n", error.c_str());
        return 1;
    }
    std::printf("Wrote 74 tables to %s (qe: elements, qec: compounds and mixtures)\n", dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::string all, formula, fractions, density, ivalue, title, output;
    bool gas = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--all")
            ok = value(all);
        else if (a == "--formula")
            ok = value(formula);
        else if (a == "--fractions")
            ok = value(fractions);
        else if (a == "--density")
            ok = value(density);
        else if (a == "--ivalue")
            ok = value(ivalue);
        else if (a == "--title")
            ok = value(title);
        else if (a == "--output")
            ok = value(output);
        else if (a == "--gas")
            gas = true;
        else
            return Fail("unknown option '" + a + "'\n" + kUsage);
        if (!ok) return Fail("option " + a + " needs a value");
    }
    if (!all.empty()) {
        if (!formula.empty() || !fractions.empty() || !output.empty()) {
            return Fail("--all writes the bundled set and takes no material options");
        }
        return RunAll(all);
    }
    if (formula.empty() == fractions.empty()) {
        return Fail("give either --formula or --fractions (or --all DIR)\n" + std::string(kUsage));
    }
    physics::Material m;
    const physics::CompositionResult composition =
        formula.empty() ? physics::ParseWeightFractions(fractions) : physics::ParseFormula(formula);
    if (!composition.error.empty()) return Fail(composition.error);
    m.composition = composition.composition;
    if (density.empty()) return Fail("--density is missing");
    if (!ParsePositive(density, m.density)) {
        return Fail("density \"" + density + "\" must be a number above 0 (g/cm3)");
    }
    if (ivalue.empty()) return Fail("--ivalue is missing");
    if (!ParsePositive(ivalue, m.meanExcitationEnergy) || m.meanExcitationEnergy < 10 ||
        m.meanExcitationEnergy > 2000) {
        return Fail("mean excitation energy \"" + ivalue +
                    "\" must be a number from 10 to 2000 (eV)");
    }
    if (title.empty()) return Fail("--title is missing");
    if (title.find_first_of("\r\n") != std::string::npos) return Fail("the title must be one line");
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m.title = title;
    m.phase = gas ? physics::Phase::Gas : physics::Phase::Condensed;
    m.isElement = m.composition.size() == 1;
    if (output.empty()) return Fail("--output is missing");
    if (std::string error = tools::WriteOneTable(m, output, false); !error.empty()) {
        std::fprintf(stderr, "alpharange-tables: %s\n", error.c_str());
        return 1;
    }
    std::printf("Wrote %s\n", output.c_str());
    return 0;
}
