// alpharange-tables: writes helium-ion stopping-power and range tables.
//
//   alpharange-tables --all DIR
//       the bundled set of 74 tables into DIR/qe and DIR/qec
//   alpharange-tables (--formula F | --fractions LIST) --density RHO --ivalue I --title TITLE
//                     [--gas] --output FILE
//       one table of a material a user describes; LIST is "H:0.111894,O:0.888106"
#include <unistd.h>

#include <cstdio>
#include <string>

#include "physics/material_description.h"
#include "tools/command_line.h"
#include "tools/table_set.h"

namespace {

using namespace alpharange;
using tools::ExitRefused;
using tools::ExitUsage;

constexpr const char* kUsage =
    "usage: alpharange-tables --all DIR\n"
    "       alpharange-tables (--formula FORMULA | --fractions Sym:w,Sym:w,...)\n"
    "                         --density G_PER_CM3 --ivalue EV --title TITLE [--gas]\n"
    "                         --output FILE\n";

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
        return ExitRefused;
    }
    std::printf("Wrote 74 tables to %s (qe: elements, qec: compounds and mixtures)\n", dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc < 2 || first == "--help" || first == "-h") {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? ExitUsage : 0;
    }
    tools::CommandLine line("alpharange-tables", {{"--all", true},
                                                  {"--formula", true},
                                                  {"--fractions", true},
                                                  {"--density", true},
                                                  {"--ivalue", true},
                                                  {"--title", true},
                                                  {"--output", true},
                                                  {"--gas", false}});
    if (!line.Parse(argc, argv)) {
        const bool unknown = line.error().starts_with("unknown");
        return line.Fail(ExitUsage, line.error() + (unknown ? "\n" + std::string(kUsage) : ""));
    }
    if (!line.Words().empty()) {
        return line.Fail(ExitUsage, "unknown option '" + line.Words().front() + "'\n" + kUsage);
    }
    const auto value = [&](const char* option) { return line.Value(option).value_or(""); };
    if (line.Has("--all")) {
        if (line.Has("--formula") || line.Has("--fractions") || line.Has("--output")) {
            return line.Fail(ExitUsage,
                             "--all writes the bundled set and takes no material options");
        }
        return RunAll(value("--all"));
    }
    physics::MaterialDescription d;
    d.formula = value("--formula");
    d.fractions = value("--fractions");
    if (d.formula.empty() == d.fractions.empty()) {
        return line.Fail(ExitUsage, "give either --formula or --fractions (or --all DIR)\n" +
                                        std::string(kUsage));
    }
    const std::string density = value("--density"), ivalue = value("--ivalue");
    if (density.empty()) return line.Fail(ExitUsage, "--density is missing");
    const auto rho = tools::ReadNumber(density);
    if (!rho)
        return line.Fail(ExitUsage, "density \"" + density + "\" must be a number above 0 (g/cm3)");
    d.density = *rho;
    if (ivalue.empty()) return line.Fail(ExitUsage, "--ivalue is missing");
    const auto i = tools::ReadNumber(ivalue);
    if (!i) {
        return line.Fail(ExitUsage, "mean excitation energy \"" + ivalue +
                                        "\" must be a number from 10 to 2000 (eV)");
    }
    d.meanExcitationEnergy = *i;
    d.title = value("--title");
    if (d.title.empty()) return line.Fail(ExitUsage, "--title is missing");
    d.gas = line.Has("--gas");
    const physics::MaterialResult m = physics::MaterialFromDescription(d);
    if (!m.error.empty()) return line.Fail(ExitUsage, m.error);
    const std::string output = value("--output");
    if (output.empty()) return line.Fail(ExitUsage, "--output is missing");
    if (std::string error = tools::WriteOneTable(m.material, output, false); !error.empty()) {
        return line.Fail(ExitRefused, error);
    }
    std::printf("Wrote %s\n", output.c_str());
    return 0;
}
