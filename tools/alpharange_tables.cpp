// alpharange-tables: writes helium-ion stopping-power and range tables.
//
//   alpharange-tables --all DIR
//       the bundled set of 74 tables into DIR/qe and DIR/qec
//   alpharange-tables (--formula F | --fractions LIST) --density RHO [--ivalue I] --title TITLE
//                     [--gas] [--output FILE] [--force]
//       one table of a material a user describes; LIST is "H:0.111894,O:0.888106"
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/user_tables_folder.h"
#include "physics/compound_correction.h"
#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/material_description.h"
#include "physics/table_header.h"
#include "physics/user_table.h"
#include "tools/command_line.h"
#include "tools/table_set.h"

namespace {

using namespace alpharange;
using tools::ExitRefused;
using tools::ExitUsage;

constexpr const char* kUsage =
    "usage: alpharange-tables --all DIR\n"
    "       alpharange-tables (--formula FORMULA | --fractions Sym:w,Sym:w,...)\n"
    "                         --density G_PER_CM3 [--ivalue EV] --title TITLE [--gas]\n"
    "                         [--output FILE] [--force]\n";

constexpr const char* kHelp =
    "\n"
    "A table for a material of your own is computed from its composition: the whole stopping\n"
    "curves of its elements added by weight (Bragg additivity), corrected for chemical binding\n"
    "and phase by a correction fitted to the published compound tables, and above 4 MeV Bethe's\n"
    "formula with the material's own mean excitation energy. Its header (lines 1 and 5) and this\n"
    "command state the method, the mean excitation energy used and the expected error.\n"
    "\n"
    "  --formula H2O | --fractions H:0.111894,O:0.888106\n"
    "                   the composition; fractions by weight must add up to 1 within 1e-4\n"
    "  --density RHO    g/cm3, above 0. It enters only the density effect, which is zero for\n"
    "                   helium ions below 1 GeV: the table's mass stopping powers and ranges\n"
    "                   (g/cm2) do not depend on it; it is stated in the header\n"
    "  --ivalue I       mean excitation energy, 10 to 2000 eV. Without it: Bragg's rule on ln I\n"
    "                   with the values of bound atoms (condensed: H 19.2, C 81, N 82, O 106,\n"
    "                   F 112, Cl 180 eV, other elements 1.13 times their own value; gas: H 19.2,\n"
    "                   C 70, N 82, O 97 eV, other elements their own value)\n"
    "  --gas            the material is a gas: gas-phase binding terms and atomic I values\n"
    "  --title TITLE    line 2 of the table, one line\n"
    "  --output FILE    where to write; without it the user's table folder,\n"
    "                   $XDG_DATA_HOME/alpharange/tables/qe or qec (default\n"
    "                   ~/.local/share/alpharange/tables), named after the title; the program\n"
    "                   lists those tables beside the bundled ones\n"
    "  --force          replace an existing file (otherwise it is left alone)\n"
    "\n"
    "The model is fitted from 0.001 to 1000 MeV (the table's range) and holds, positive and\n"
    "falling towards the minimum of ionisation, up to 10 000 MeV.\n"
    "\n"
    "Every element from H to U has a curve: 26 have tables of their own; F, Li, B, Ca, Cl and Br\n"
    "come from the tables of PTFE, LiF, Li2B4O7, CaF2, PVC and photographic emulsion; every other\n"
    "element is interpolated per atom in Z between its nearest neighbours with curves. For those\n"
    "the error measured on the published compounds that contain them is larger: NaI (Na, I)\n"
    "6.3 %, CsI (Cs, I) 30 % below 0.1 MeV, 8 % in 0.1-1 MeV (alpharange-accuracy lists them).\n"
    "Measured on the 23 elements with tables, each computed from its neighbours as if it had\n"
    "none (across a gap twice as wide, so on the pessimistic side), the interpolation is off by\n"
    "24 % below 0.01 MeV, 21 % to 0.1 MeV, 12 % to 1 MeV, 7 % to 10 MeV and 1.4 % above in the\n"
    "median, and by up to 140 % at low energies where a gas lies between solids (Kr).\n"
    "\n"
    "Expected error of a table from a composition (each published compound computed without\n"
    "itself, median/largest of each compound's largest deviation in the band):\n";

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
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return ExitUsage;
    }
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        std::printf("  %-16s %-16s %s\n", "band", "total stopping", "CSDA range");
        for (const auto& b : physics::CompositionExpectedError()) {
            char band[40];
            std::snprintf(band, sizeof band, "%g-%g MeV", b.lower, b.upper);
            std::printf("  %-16s %4.1f / %4.1f %%    %4.1f / %4.1f %%\n", band, 100 * b.totalMedian,
                        100 * b.totalLargest, 100 * b.csdaMedian, 100 * b.csdaLargest);
        }
        return 0;
    }
    tools::CommandLine line("alpharange-tables", {{"--all", true},
                                                  {"--formula", true},
                                                  {"--fractions", true},
                                                  {"--density", true},
                                                  {"--ivalue", true},
                                                  {"--title", true},
                                                  {"--output", true},
                                                  {"--gas", false},
                                                  {"--force", false}});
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
    if (line.Has("--ivalue") && ivalue.empty()) {
        return line.Fail(ExitUsage, "option --ivalue needs a value");
    }
    if (density.empty()) return line.Fail(ExitUsage, "--density is missing");
    const auto rho = tools::ReadNumber(density);
    if (!rho)
        return line.Fail(ExitUsage, "density \"" + density + "\" must be a number above 0 (g/cm3)");
    d.density = *rho;
    if (!ivalue.empty()) {
        const auto i = tools::ReadNumber(ivalue);
        if (!i) {
            return line.Fail(ExitUsage, "mean excitation energy \"" + ivalue +
                                            "\" must be a number from 10 to 2000 (eV)");
        }
        d.meanExcitationEnergy = *i;
    }
    d.meanExcitationByRule = ivalue.empty();
    d.title = value("--title");
    if (d.title.empty()) return line.Fail(ExitUsage, "--title is missing");
    d.gas = line.Has("--gas");
    const physics::MaterialResult m = physics::MaterialFromDescription(d);
    if (!m.error.empty()) return line.Fail(ExitUsage, m.error);

    std::string output = value("--output");
    if (!line.Has("--output")) {
        const UserTableFile file = UserTableFileFor(m.material.title, m.material.isElement);
        if (!file.error.empty()) {
            return line.Fail(ExitUsage, file.error + "; give --output FILE");
        }
        output = file.path;
    } else if (output.empty()) {
        return line.Fail(ExitUsage, "option --output needs a value");
    }
    if (std::string refused = PrepareTableTarget(output, line.Has("--force"), "give --force");
        !refused.empty()) {
        return line.Fail(ExitUsage, refused);
    }
    const physics::UserTable table = physics::ComputeUserTable(m);
    if (!table.problem.empty()) {
        return line.Fail(ExitRefused, output +
                                          ": not written, the model gives no usable table for " +
                                          m.material.title + ": " + table.problem);
    }
    if (std::string error = WriteFileAtomically(output, table.text); !error.empty()) {
        return line.Fail(ExitRefused, error);
    }
    const std::string note = physics::CompositionNote(m.material, m.meanExcitationSource);
    std::printf("Wrote %s\n", output.c_str());
    std::printf("Method: %s\n", physics::MethodNote(false, m.material.phase).c_str());
    std::printf("%s\n", note.c_str());
    for (const auto& c : m.material.composition) {
        const std::string origin = physics::ElementCurveOrigin(c.z);
        if (!origin.starts_with("own table")) {
            std::printf("Curve of %s: %s\n", std::string(physics::Element(c.z).symbol).c_str(),
                        origin.c_str());
        }
    }
    return 0;
}
