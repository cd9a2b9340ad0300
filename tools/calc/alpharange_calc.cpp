// alpharange-calc: ranges, energies for ranges and energy loss through layers of helium ions,
// from the tables the program lists or any table file.
#include <cstdio>
#include <string>
#include <vector>

#include "calc/composition.h"
#include "calc/material_word.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/units.h"
#include "tools/calc/calc_context.h"
#include "tools/calc/calc_help.h"
#include "tools/calc/calc_subcommands.h"
#include "tools/common/command_line.h"

namespace {

using namespace alpharange;
using tools::ExitUsage;

// The help, less its lines on units, which HelpText makes from the unit registry.
constexpr const char* kHelpHead = R"(usage: alpharange-calc SUBCOMMAND ... [OPTIONS]

Stopping powers and ranges of helium ions (alpha particles) from a table of 122
rows.

  alpharange-calc at MATERIAL ENERGY...
  alpharange-calc at MATERIAL --energies FILE   (one energy a line; - for stdin)
      Every column at each energy: electronic, nuclear and total stopping
      power, CSDA and projected range, detour factor. Stopping powers
      interpolate log-log between rows as the window's lookup does; ranges
      follow the integral of 1/S between rows. With the material's composition
      known, also the range straggling (see Straggling below).
      example: alpharange-calc at water 5.3 "2 MeV/u"

  alpharange-calc range-to-energy MATERIAL RANGE... [--projected]
      The energy whose CSDA (or projected) range is each range.
      example: alpharange-calc range-to-energy water 40um

  alpharange-calc through ENERGY MATERIAL THICKNESS [MATERIAL THICKNESS ...]
      An ion through a stack of layers, one line a layer: energy in, out and
      deposited, and where it stops. Residual range method with CSDA ranges;
      path-length effects are not included. The range a layer is taken off is
      Range(1) plus the integral of the interpolated 1/S from Energy(1), so that
      a thin layer loses S(E) rho t with S as `at` gives it (to 4e-7 over the
      bundled tables); it stays within 0.13 % of the table's CSDA ranges at
      every row. With each layer's composition known, also the spread of the
      exit energy (sigma, FWHM = 2.355 sigma) and of the stopping depth.
      MATERIAL@G_CM3 sets a layer's density (a gas at another pressure).
      example: alpharange-calc through 5.3MeV mylar 12um air 3cm

  alpharange-calc through ENERGY --layers FILE
      The same with the layers in a file (- for standard input), one
      "MATERIAL THICKNESS" a line, for stacks too long for a command line.
      example: printf 'mylar 12um\nair 3 cm\n' |
               alpharange-calc through 5.3 --layers -

  alpharange-calc materials
      Every table found: title (material), file, kind (element or compound),
      density and where it comes from (bundled, user or folder).

MATERIAL is a table file's path, or a table's title or file name without
extension, matched ignoring letter case; a unique beginning is enough ("water",
"mylar", "fe"). Tables are looked up in qe and qec of the first of: the folder
--tables DIR (else $ALPHARANGE_TABLES) names; the working directory, when it
has either; the user's table folder (where alpharange-tables writes) together
with the installed or built tables, a user's table replacing a bundled one of
the same file name.

)";

constexpr const char* kHelpStraggling =
    R"(Straggling. The spread of energy loss, as a Gaussian: Bohr's variance
4 pi z^2 e^4 N Z2 per unit path (z = 2) with the relativistic factor
gamma^2 (1 - beta^2/2), each element's share multiplied below
chi = v^2/(Z2 v0^2) = 3 by L(chi)/2, L = 1.36 chi^0.5 - 0.016 chi^1.5
(J. Lindhard and M. Scharff, Mat. Fys. Medd. Dan. Vid. Selsk. 27, no. 15,
1953). Through a layer the variance is carried with the ratio of stopping
powers at exit and entry; the range variance is the integral of that rate over
1/S^3 from 0 to the energy (path length, not projected depth). Expected
accuracy: a few per cent where the correction is 1 (above about 0.6 MeV/u in
water, 6 MeV/u in gold), 10-30 % below; nuclear straggling and charge exchange
(below about 0.5 MeV/u) are not included. Composition from the table's line 3
("Composition by weight: H 0.111894 O 0.888106"), else --composition.
  at water 5.3 --csv   adds range_straggling_g_cm2 and, with a density,
                       range_straggling_um
  through ... --csv    adds energy_out_sigma_MeV, stop_depth_sigma_um and
                       straggling_regime
Where the Gaussian does not hold, the output says so (straggling_regime and a
note): a thin layer, Vavilov's kappa = xi / W_max below 10 at the entry energy
(energy lost below about 4 % of E at 5 MeV, 7 % at 100 MeV; the loss is
skewed, its peak narrower than the Gaussian's), or a wide spread, sigma above a
tenth of the exit energy. A table whose stopping power still rises steeply at
Energy(1) (xenon, gold, uranium) leaves the part of the range variance below it
out, and says so.

Options:
  --csv                comma-separated values, numbers in shortest round-trip
                       form
  --json               JSON, numbers in shortest round-trip form
)";

constexpr const char* kHelpOptions =
    R"(  --density G_CM3      the material's density in place of the table's (at,
                       range-to-energy)
  --energies FILE      the energies of at, one a line (- for standard input)
  --layers FILE        the layers of through, one MATERIAL THICKNESS a line
  --projected          range-to-energy on the projected range
  --tables DIR         look up tables in DIR/qe and DIR/qec only
  --outside WHAT       what at does with an energy outside the table: stop
                       (default: refuse it, exit 1, nothing more written), skip
                       (leave its row out) or empty (write its row with the
                       energy and empty fields, null in JSON, dashes in text);
                       skip and empty go on, count the energies outside on
                       standard error and exit 1
  --composition C      the material's composition for straggling, a formula
                       (H2O) or weight fractions (H:0.111894,O:0.888106): in at
                       it replaces line 3's; in through it serves the layers
                       whose table states none
  --help               this text
  --version            the version

Exit codes: 0 done; 1 a calculation refused (an energy or range outside the
table, no density for a length); 2 bad usage (unknown material, option or
unit, a number without its unit).
)";

std::string HelpText() {
    return std::string(kHelpHead) + tools::UnitsHelp() + "\n" + kHelpStraggling +
           tools::UnitOptionsHelp() + kHelpOptions;
}

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine line("alpharange-calc", {{"--csv", false},
                                                {"--json", false},
                                                {"--unit-energy", true},
                                                {"--unit-length", true},
                                                {"--unit-stopping", true},
                                                {"--density", true},
                                                {"--energies", true},
                                                {"--layers", true},
                                                {"--projected", false},
                                                {"--composition", true},
                                                {"--outside", true},
                                                {"--tables", true}});
    if (!line.Parse(argc, argv)) return line.FailParse();
    if (const std::optional<int> answered = line.Answer(HelpText())) return *answered;
    std::vector<std::string> words = line.Words();
    if (words.empty()) {
        std::fputs(HelpText().c_str(), stderr);
        return ExitUsage;
    }
    const std::string sub = words.front();
    words.erase(words.begin());

    tools::CalcContext c;
    c.line = &line;
    const Result<tools::OutputFormat> format = tools::OutputFormatOf(line);
    if (!format) return line.Fail(ExitUsage, format.error());
    c.format = *format;
    const auto unit = [&](const char* option, calc::QuantityKind kind,
                          calc::Unit fallback) -> calc::Result<calc::Unit> {
        const std::optional<std::string> text = line.Value(option);
        if (!text) return fallback;
        calc::Result<calc::Unit> u = calc::FindUnit(*text, kind);
        if (!u) return calc::Error{std::string(option) + ": " + u.error()};
        return u;
    };
    const auto energyUnit = unit("--unit-energy", calc::QuantityKind::Energy, calc::units::MeV);
    if (!energyUnit) return line.Fail(ExitUsage, energyUnit.error());
    c.energyUnit = *energyUnit;
    const auto stoppingUnit =
        unit("--unit-stopping", calc::QuantityKind::StoppingPower, calc::units::MeVCm2PerGram);
    if (!stoppingUnit) return line.Fail(ExitUsage, stoppingUnit.error());
    c.stoppingUnit = *stoppingUnit;
    if (line.Has("--unit-length")) {
        const auto lengthUnit =
            unit("--unit-length", calc::QuantityKind::Thickness, calc::units::Micrometre);
        if (!lengthUnit) return line.Fail(ExitUsage, lengthUnit.error());
        c.lengthUnit = *lengthUnit;
    }
    if (const auto d = line.Value("--density")) {
        const calc::Result<double> rho = calc::ReadDensityText(*d);
        if (!rho)
            return line.Fail(ExitUsage, "--density '" + calc::Quoted(*d) + "': " + rho.error());
        c.density = *rho;
    }
    if (const auto tables = line.Value("--tables"); tables && !calc::HasTableFolders(*tables)) {
        return line.Fail(
            ExitUsage, "--tables '" + calc::Quoted(*tables, 200) + "': no folder qe or qec there");
    }
    c.projected = line.Has("--projected");
    c.composition = line.Value("--composition");
    if (c.composition && sub == "range-to-energy")
        return line.Fail(ExitUsage, "--composition belongs to at and through");
    if (c.composition) {
        if (const std::string why = calc::CompositionTextRefusal(*c.composition); !why.empty())
            return line.Fail(ExitUsage, "--composition " + why);
    }
    if (line.Has("--layers") && sub != "through")
        return line.Fail(ExitUsage, "--layers belongs to through");
    if (line.Has("--energies") && sub != "at")
        return line.Fail(ExitUsage, "--energies belongs to at");
    if (const auto outside = line.Value("--outside")) {
        if (sub != "at") return line.Fail(ExitUsage, "--outside belongs to at");
        if (*outside == "stop") {
            c.outside = tools::OutsidePolicy::Stop;
        } else if (*outside == "skip") {
            c.outside = tools::OutsidePolicy::Skip;
        } else if (*outside == "empty") {
            c.outside = tools::OutsidePolicy::Empty;
        } else {
            return line.Fail(
                ExitUsage, "--outside '" + calc::Quoted(*outside) + "': give stop, skip or empty");
        }
    }
    if (c.projected && sub != "range-to-energy")
        return line.Fail(ExitUsage, "--projected belongs to range-to-energy");

    if (sub == "at") return tools::RunAt(c, words);
    if (sub == "range-to-energy") return tools::RunRangeToEnergy(c, words);
    if (sub == "through") return tools::RunThrough(c, words);
    if (sub == "materials") return tools::RunMaterials(c, words);
    return line.Fail(
        ExitUsage, "unknown subcommand '" + calc::Quoted(sub) +
                       "'; known: at, range-to-energy, through, materials (--help explains them)");
}
