// alpharange-tables: writes helium-ion stopping-power and range tables.
//
//   alpharange-tables --all DIR
//       the bundled set of 74 tables into DIR/qe and DIR/qec
//   alpharange-tables (--formula F | --fractions LIST) --density RHO [--ivalue I] --title TITLE
//                     [--gas] [--output FILE] [--force]
//       one table of a material a user describes; LIST is "H:0.111894,O:0.888106"
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "data/quoted_text.h"
#include "physics/compound_correction.h"
#include "physics/electronic_model.h"
#include "physics/element_estimate.h"
#include "physics/elements.h"
#include "physics/material_description.h"
#include "physics/table_header.h"
#include "physics/user_table.h"
#include "tools/common/command_line.h"
#include "tools/tables/table_set.h"

namespace {

using namespace alpharange;
using tools::ExitRefused;
using tools::ExitUsage;

constexpr const char* kUsage =
    "usage: alpharange-tables --all DIR\n"
    "       alpharange-tables (--formula FORMULA | --fractions Sym:w,Sym:w,...)\n"
    "                         --density G_PER_CM3 [--ivalue EV] --title TITLE [--gas]\n"
    "                         [--output FILE] [--force]\n";

constexpr const char* kHelp = R"(
Writes helium-ion stopping-power and range tables: the bundled set of 74 tables
(--all DIR, into DIR/qe and DIR/qec), or one table of a material of your own.

A table for a material of your own is computed from its composition: the whole
stopping curves of its elements added by weight (Bragg additivity), corrected
for chemical binding and phase by a correction fitted to the published compound
tables, and above 4 MeV Bethe's formula with the material's own mean excitation
energy. Its header (lines 1 and 5) and this command state the method, the mean
excitation energy used and the expected error.

Options:
  --all DIR        write the bundled set into DIR/qe and DIR/qec
  --formula H2O | --fractions H:0.111894,O:0.888106
                   the composition; fractions by weight must add up to 1
                   within 1e-4
  --density RHO    g/cm3, above 0. It enters only the density effect, which is
                   zero for helium ions below 1 GeV: the table's mass stopping
                   powers and ranges (g/cm2) do not depend on it; it is stated
                   in the header
  --ivalue I       mean excitation energy, 10 to 2000 eV. Without it: Bragg's
                   rule on ln I with the values of bound atoms (condensed:
                   H 19.2, C 81, N 82, O 106, F 112, Cl 180 eV, other elements
                   1.13 times their own value; gas: H 19.2, C 70, N 82, O 97 eV,
                   other elements their own value)
  --gas            the material is a gas: gas-phase binding terms and atomic
                   I values
  --title TITLE    line 2 of the table, one line
  --output FILE    where to write; without it the user's table folder,
                   $XDG_DATA_HOME/alpharange/tables/qe or qec (default
                   ~/.local/share/alpharange/tables), named after the title;
                   the program lists those tables beside the bundled ones
  --force          replace an existing file (otherwise it is left alone); only
                   a regular file is replaced: a symbolic link, a device or a
                   FIFO at the path is refused, also with --force
  --help           this text
  --version        the version

Exit codes: 0 written; 1 a table refused or not written; 2 bad usage (an
unknown or incomplete option, a bad composition, density or title, an existing
file without --force, anything at the path but a regular file).

example: alpharange-tables --formula C9H10 --density 1.032 --title "PLASTIC
         SCINTILLATOR" --output scintillator.qec

The model is fitted from 0.001 to 1000 MeV (the table's range) and holds,
positive and falling towards the minimum of ionisation, up to 10 000 MeV.

Every element from H to U has a curve: 26 have tables of their own; F, Li, B,
Ca, Cl and Br come from the tables of PTFE, LiF, Li2B4O7, CaF2, PVC and
photographic emulsion. Every other element is estimated from its own physics:
below 2 MeV, Lindhard-Scharff stopping scaled by Bloch's mean excitation
energy over its own and joined to Bethe's logarithm, times the ratio of table
to the same model of its nearest neighbour of the same phase with a table on
either side (interpolated in Z); from 8 MeV, Bethe's formula with its own
mean excitation energy and shell, Barkas and Bloch corrections, with the
residual stopping number of its nearest neighbours of the same phase with
tables (a straight line in Z through two on either side); a smooth join
between. Its table says so. Expected error of an estimated element (each of
the 23 elements with tables but H and U computed as if it had none,
median/largest of each element's largest deviation in the band):
@ELEMENTS@
Expected error of a table from a composition (each published compound computed
without itself, median/largest of each compound's largest deviation in the
band), with the compound's own mean excitation energy (as with --ivalue) and
with I by the rule:
)";

// One list of expected errors per band under its caption.
std::string BandList(const char* caption, std::span<const physics::ExpectedBandError> bands) {
    char line[120];
    std::snprintf(line, sizeof line, "  %-16s %-16s %s\n", caption, "total stopping", "CSDA range");
    std::string text = line;
    for (const auto& b : bands) {
        char band[40];
        std::snprintf(band, sizeof band, "%g-%g MeV", b.lower, b.upper);
        std::snprintf(line, sizeof line, "  %-16s %4.1f / %4.1f %%    %4.1f / %4.1f %%\n", band,
                      100 * b.totalMedian, 100 * b.totalLargest, 100 * b.csdaMedian,
                      100 * b.csdaLargest);
        text += line;
    }
    return text;
}

// The whole help: usage, the text above and the expected errors of the fit.
std::string HelpText() {
    std::string help = std::string(kUsage) + kHelp;
    help.replace(help.find("@ELEMENTS@\n"), 11,
                 BandList("", physics::ElementExpectedError()) + "\n");
    for (const bool rule : {false, true}) {
        help +=
            BandList(rule ? "I by the rule" : "I given", physics::CompositionExpectedError(rule));
    }
    return help;
}

int RunAll(const std::string& dir) {
    const bool tty = isatty(fileno(stdout));
    const Result<void> written =
        tools::WriteTableSet(dir, [tty](int done, int total, const std::string& name) {
            if (tty) {
                std::printf("\rWriting tables: %2d/%d %-28s", done, total, name.c_str());
                std::fflush(stdout);
            }
        });
    if (tty) std::printf("\n");
    if (!written) {
        std::fprintf(stderr, "alpharange-tables: %s\n", written.error().c_str());
        return ExitRefused;
    }
    std::printf("Wrote 74 tables to %s (qe: elements, qec: compounds and mixtures)\n",
                QuotedText(dir, 200).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return ExitUsage;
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
    if (!line.Parse(argc, argv)) return line.FailParse();
    if (const std::optional<int> answered = line.Answer(HelpText())) return *answered;
    if (!line.Words().empty()) {
        return line.Fail(ExitUsage, "unexpected argument '" + QuotedText(line.Words().front()) +
                                        "' (alpharange-tables --help lists the options)");
    }
    const auto value = [&](const char* option) { return line.Value(option).value_or(""); };
    if (line.Has("--all")) {
        if (line.Has("--formula") || line.Has("--fractions") || line.Has("--output")) {
            return line.Fail(ExitUsage,
                             "--all writes the bundled set and takes no material options");
        }
        return RunAll(value("--all"));
    }
    const std::string ivalue = value("--ivalue");
    if (line.Has("--ivalue") && ivalue.empty()) {
        return line.Fail(ExitUsage, "option --ivalue needs a value");
    }
    if (line.Has("--output") && value("--output").empty()) {
        return line.Fail(ExitUsage, "option --output needs a value");
    }
    const Result<physics::MaterialDescription> description =
        physics::DescriptionFromText({.formula = value("--formula"),
                                      .fractions = value("--fractions"),
                                      .density = value("--density"),
                                      .meanExcitationEnergy = ivalue,
                                      .gas = line.Has("--gas"),
                                      .title = value("--title")});
    if (!description) return line.Fail(ExitUsage, description.error());
    const physics::UserTableOutcome made = physics::MakeUserTable(
        {.description = *description,
         .destination = line.Has("--output") ? physics::TableDestination::File
                                             : physics::TableDestination::UserFolder,
         .file = value("--output"),
         .replace = line.Has("--force"),
         .replaceHint = "give --force",
         .fileHint = "give --output FILE"});
    if (!made.made) {
        const bool usage = made.refusedAt == physics::UserTableStep::Description ||
                           made.refusedAt == physics::UserTableStep::Destination;
        return line.Fail(usage ? ExitUsage : ExitRefused, made.made.error());
    }
    const physics::DescribedMaterial& m = made.made->described;
    const std::string& output = made.made->path;
    const std::string note = physics::CompositionNote(m.material, m.meanExcitationSource);
    std::printf("Wrote %s\n", QuotedText(output, 200).c_str());
    std::printf("Method: %s\n", physics::MethodNoteFor(m.material).c_str());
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
