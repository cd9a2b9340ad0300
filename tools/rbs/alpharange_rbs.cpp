// alpharange-rbs: the backscattering spectrum of a layered sample, simulated or fitted to a
// measured one.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calc/message_text.h"
#include "calc/table_catalogue.h"
#include "calc/workspace.h"
#include "data/replace_file.h"
#include "ion_beam/counts_text.h"
#include "ion_beam/idf_file.h"
#include "ion_beam/monte_carlo_spectrum.h"
#include "ion_beam/sample_fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "tools/common/command_line.h"
#include "tools/common/run_progress.h"
#include "tools/common/text_output.h"
#include "tools/rbs/rbs_options.h"
#include "tools/rbs/rbs_report.h"

namespace {

using namespace alpharange;
using tools::ExitRefused;
using tools::ExitUsage;
constexpr int ExitInterrupted = 130;  // a Monte Carlo spectrum cut short by Ctrl+C, written

constexpr const char* kHelp =
    R"(usage: alpharange-rbs simulate|fit ... [OPTIONS]

The spectrum of helium ions backscattered elastically from a layered sample
(Rutherford backscattering): energies in and out by the tables' stopping,
Rutherford's cross section with screening, Bohr's straggling and the
detector's resolution; or a fit of such a spectrum to a measured one.

  alpharange-rbs simulate MATERIAL THICKNESS [MATERIAL THICKNESS ...]
  alpharange-rbs simulate --layers FILE      (one MATERIAL THICKNESS a line)
      The layers from the surface down. THICKNESS is a length (nm, um, mm;
      needs the density), a mass thickness (ug/cm2, mg/cm2, g/cm2), an areal
      density (600tfu or 600 1e15at/cm2: 1e15 atoms/cm2), or substrate for a
      last layer without end. MATERIAL is a table as alpharange-calc names it,
      MATERIAL@G_CM3 with a density; its composition comes from the table's
      line 3, else --composition. A formula that names no table, with its
      density (HfO2@9.68), is computed as alpharange-tables would make it.
      Isotopes the layer fixes follow in brackets, after any density:
      'silicon dioxide[18O]', 'aluminum oxide@3.97[18O]'.
      Prints the experiment, the stopping used, each layer's areal density
      and mass thickness, each isotope's surface edge and depth scale (the
      energy detected from depths in its layer), each element's counts and
      peak, and notes; --csv one row a channel (channel, its energies, the
      total, every partial spectrum by isotope, element and layer, and
      pile-up) after a line naming the stopping, --json all of it.
      example: alpharange-rbs simulate gold 100nm silicon substrate
      example: alpharange-rbs simulate gold 600tfu silicon substrate --csv
      example: alpharange-rbs simulate 'silicon dioxide[18O]' 100nm silicon
               substrate --stopping bragg

  alpharange-rbs simulate LAYERS... --monte-carlo IONS [--seed S]
      The same spectrum from the transport Monte Carlo: IONS ions followed in,
      scatterings into the detector forced along each path, each scattered ion
      followed out; with plural scattering (counts below a heavy film's edge),
      or straight paths with --no-plural. Each channel has its standard error
      (--csv, --json). Ctrl+C ends the run with what was followed, marked
      partial (exit code 130). A seed gives the same spectrum on any threads.
      example: alpharange-rbs simulate gold 500nm silicon substrate
               --monte-carlo 100000 --seed 7

  alpharange-rbs fit MEASURED LAYERS... --fit NAME[,NAME...] [--window A:B ...]
      Fits the named values to the counts of MEASURED (one count a line, or
      CHANNEL COUNT; blanks or commas; # remarks; or an IDF file, whose
      experiment the options given change and whose layers are used when no
      LAYERS follow) by the Poisson likelihood ratio: each value with its
      standard uncertainty, the reduced chi-square and the correlations;
      --csv measured, fitted and residual a channel.
      NAME: thicknessN (layer N, 1e15 at/cm2), ratioN:EL (atoms of element EL
      per other atom of layer N, the others' ratios kept: the x of SiO_x; the
      layer keeps its stopping), fluence (ions), energy (keV), slope, offset,
      quadratic (keV), resolution, spread (keV FWHM).
      example: alpharange-rbs fit au.txt gold 500tfu silicon substrate
               --fit thickness1,fluence --window 300:1000

Experiment (defaults in brackets):
  --energy E          beam energy [2 MeV]; a bare number is MeV
  --ion he4|he3       the ion [he4]
  --theta DEG         scattering angle, above 90 and below 180 [170]
  --alpha DEG         incidence angle from the normal [0]
  --geometry G        ibm, cornell or general (with --phi DEG, the detector's
                      azimuth about the beam) [ibm]
  --solid-angle MSR   the detector's solid angle [1]
  --ions N            ions of the beam [6.2415e12: 1 uC of He+]
  --charge UC         or the charge collected, uC, with --charge-state 1|2 [1]
  --channels N        [1024; a fit takes MEASURED's]
  --slope K           calibration, keV a channel [2]
  --offset K          energy of channel 0, keV [0]
  --quadratic K       keV a channel squared [0]
  --resolution K      detector resolution, keV FWHM [15]
  --spread K          beam energy spread, keV FWHM [0]
  --no-straggling     no energy straggling
  --screening S       andersen, lecuyer or none [andersen]
  --low-cut K         counts below this energy left out, keV [100]
  --stopping R        own (each layer's table) or bragg (Bragg's rule: the
                      sum of its elements' tables weighted by atoms) [own]
  --resolution-per-mev K
                      the detector's FWHM grows by K keV a MeV detected [0]
  --element-resolution EL:K[,EL:K...]
                      a resolution (keV FWHM) of its own for an element's
                      signal, e.g. Au:12,Si:18
  --detector-diameter MM, --beam-spot MM, --detector-distance MM
                      geometric spread: the detector's aperture and the beam
                      spot at the distance between them [none]
  --count-rate R      pile-up at R counts/s (first order) [none], with
  --pulse-pair-time US  the pulse-pair resolving time [1]
Other options:
  --layers FILE       the layers, one MATERIAL THICKNESS a line (- for stdin)
  --composition C     for tables that state none: a formula (SiO2) or weight
                      fractions (H:0.111894,O:0.888106)
  --monte-carlo IONS  simulate: the spectrum of IONS ions of the Monte Carlo
  --seed S            its seed [1]
  --threads N         its threads [0: every core]
  --no-plural         its paths straight, without plural scattering
  --fit NAMES         fit: the values to vary, comma-separated
  --window A:B        fit: channels A to B-1 compared; several, each its own
                      --window or with commas between (default all)
  --idf FILE          also write the sample, the experiment and the spectrum
                      (simulated, or the measured one at the fitted values)
                      as an IDF file (IBA data format, XML), replaced whole
  --tables DIR        look up tables in DIR/qe and DIR/qec only
  --csv, --json       CSV or JSON, numbers in shortest round-trip form
  --help, --version

Exit codes: 0 done; 1 refused (an angle outside its range, an energy outside
the tables, a layer without composition, a calibration that maps a channel to
a negative energy, a measured file with text or counts that are not whole
numbers of at least 0, a fit that fails); 2 bad usage (an unknown option,
material or name, a number without its unit, an empty window); 130 a Monte
Carlo spectrum interrupted (written, marked partial).
)";

// The whole of a file ("-": standard input) of at most limit bytes, or why not.
std::string ReadWhole(const std::string& path, std::string& text, std::size_t limit) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) return "cannot open";
        in = &file;
    }
    text.clear();
    char buffer[1 << 16];
    while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in->gcount()));
        if (text.size() > limit) return "larger than " + std::to_string(limit >> 20) + " MiB";
    }
    if (in->bad()) return "cannot read";
    return "";
}

std::string FileName(const std::string& path) {
    return path == "-" ? "standard input" : tools::TerminalText(calc::Quoted(path, 200));
}

// Why the spectrum cannot be written ("" when every number in it is finite): every number the
// command writes is finite, or nothing is written.
std::string NotFiniteIn(const ion_beam::Spectrum& s) {
    for (std::size_t c = 0; c < s.total.size(); ++c) {
        const std::string where = "at channel " + std::to_string(c);
        if (std::string why = tools::NotFinite(s.total[c], "the total", where); !why.empty())
            return why;
        for (const ion_beam::Partial& p : s.partials)
            if (std::string why = tools::NotFinite(p.counts[c], p.name, where); !why.empty())
                return why;
    }
    return "";
}

std::string NotFiniteIn(const ion_beam::SampleFit& f) {
    const ion_beam::FitResult& r = f.fit;
    for (std::size_t k = 0; k < r.values.size(); ++k) {
        const std::string& name = f.quantities[k].name;
        for (const double v : {r.values[k], r.uncertainties[k]})
            if (std::string why = tools::NotFinite(v, "its value or uncertainty", "of " + name);
                !why.empty())
                return "the fit " + why;
        for (const double v : r.covariance[k])
            if (!std::isfinite(v))
                return "the fit's covariance of " + name +
                       " is not finite (a value the windows "
                       "do not determine)";
    }
    for (std::size_t c = 0; c < r.model.size(); ++c)
        if (!std::isfinite(r.model[c]) || !std::isfinite(r.residuals[c]))
            return "the fitted spectrum is not finite at channel " + std::to_string(c);
    if (!std::isfinite(r.chiSquare)) return "the fit's chi-square is not finite";
    return "";
}

int Main(int argc, char** argv) {
    tools::CommandLine line("alpharange-rbs", tools::rbs::OptionRules());
    if (!line.Parse(argc, argv)) return line.FailParse();
    if (const std::optional<int> answered = line.Answer(kHelp)) return *answered;
    tools::rbs::OptionsRead read = tools::rbs::ReadOptions(line);
    if (!read.error.empty()) return line.Fail(read.code, read.error);
    tools::rbs::RbsOptions& o = read.options;

    if (o.layerFile) {
        std::string text;
        const std::string name = FileName(*o.layerFile);
        if (std::string error = ReadWhole(*o.layerFile, text, std::size_t{64} << 20);
            !error.empty())
            return line.Fail(ExitUsage, name + ": " + error);
        calc::Result<std::vector<ion_beam::SampleEntry>> layers = ion_beam::ParseSampleLines(text);
        if (!layers) return line.Fail(ExitUsage, name + ": " + layers.error());
        o.layers = std::move(layers).value();
    }
    std::vector<double> measured;
    std::optional<ion_beam::IdfContent> idf;
    if (o.fit) {
        std::string text;
        const std::string name = FileName(o.measuredFile);
        if (std::string error = ReadWhole(o.measuredFile, text, std::size_t{256} << 20);
            !error.empty())
            return line.Fail(ExitRefused, name + ": " + error);
        if (ion_beam::LooksLikeXml(text)) {
            // an IDF file: its experiment under the options given, its layers unless given
            calc::Result<ion_beam::IdfContent> read = ion_beam::ReadIdf(text);
            if (!read) return line.Fail(ExitRefused, name + ": " + read.error());
            if (read->counts.empty())
                return line.Fail(ExitRefused, name + ": the file holds no spectrum's counts");
            if (const calc::Result<void> whole = ion_beam::CheckCounts(read->counts); !whole)
                return line.Fail(ExitRefused, name + ": " + read->countsWhere + whole.error());
            idf = std::move(read).value();
            tools::rbs::OptionsRead again = tools::rbs::ReadOptions(line, idf->setup);
            if (!again.error.empty()) return line.Fail(again.code, again.error);
            again.options.layers = std::move(o.layers);
            o = std::move(again.options);
            measured = idf->counts;
        } else {
            calc::Result<std::vector<double>> counts = ion_beam::ParseCounts(text);
            if (!counts) return line.Fail(ExitRefused, name + ": " + counts.error());
            measured = std::move(counts).value();
        }
        if (o.channelsGiven && static_cast<std::size_t>(o.setup.channels) != measured.size())
            return line.Fail(ExitRefused, "--channels " + std::to_string(o.setup.channels) + ": " +
                                              name + " has " + std::to_string(measured.size()) +
                                              " channels");
        o.setup.channels = static_cast<int>(measured.size());
        if (const calc::Result<void> ok = ion_beam::CheckExperiment(o.setup); !ok)
            return line.Fail(ExitRefused, ok.error());
    }

    calc::Workspace tables(calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder()),
                                           o.tables.value_or("")));
    tables.SetComposition(o.composition);
    std::vector<std::string> notes;
    if (idf) notes = idf->notes;
    if (o.layers.empty() && !(idf && !idf->layers.empty()))
        return line.Fail(ExitUsage,
                         "fit: give the layers after MEASURED (or an IDF file that "
                         "states them)");
    const calc::Result<ion_beam::Sample> sample =
        o.layers.empty() ? ion_beam::MakeIdfSample(tables, idf->layers, &notes, o.stopping)
                         : ion_beam::MakeSample(tables, o.layers, &notes, o.stopping);
    if (!sample) return line.Fail(tools::ExitCodeOf(sample), sample.error());

    std::string report, idfText;
    bool partial = false;
    if (!o.fit && o.monteCarlo.ions) {
        ion_beam::MonteCarloSettings mc;
        mc.ions = *o.monteCarlo.ions;
        mc.seed = o.monteCarlo.seed;
        mc.threads = o.monteCarlo.threads;
        mc.plural = o.monteCarlo.plural;
        mc.progress = tools::ProgressBar("alpharange-rbs", mc.ions);
        tools::Interruptible();
        mc.cancel = &tools::InterruptFlag();
        const calc::Result<ion_beam::MonteCarloSpectrum> run =
            ion_beam::SimulateMonteCarlo(sample->layers, o.setup, mc);
        tools::ClearProgress();
        if (!run) return line.Fail(ExitRefused, run.error());
        if (std::string why = NotFiniteIn(run->spectrum); !why.empty())
            return line.Fail(ExitRefused, why);
        report = tools::rbs::MonteCarloReport(o, sample->layers, *run, notes);
        partial = run->partial;
    } else if (!o.fit) {
        const calc::Result<ion_beam::Spectrum> spectrum =
            ion_beam::Simulate(sample->layers, o.setup);
        if (!spectrum) return line.Fail(ExitRefused, spectrum.error());
        if (std::string why = NotFiniteIn(*spectrum); !why.empty())
            return line.Fail(ExitRefused, why);
        report = tools::rbs::SimulationReport(o, sample->layers, *spectrum, notes);
        if (o.idfFile) idfText = ion_beam::WriteIdf(sample->layers, o.setup, spectrum->total);
    } else {
        const calc::Result<ion_beam::SampleFit> fit =
            ion_beam::FitSample(measured, o.windows, o.fitNames, sample->layers, o.setup);
        if (!fit) return line.Fail(tools::ExitCodeOf(fit), fit.error());
        const calc::Result<ion_beam::Spectrum> best = ion_beam::Simulate(fit->sample, fit->setup);
        if (!best) return line.Fail(ExitRefused, best.error());
        for (const std::string& why : {NotFiniteIn(*fit), NotFiniteIn(*best)})
            if (!why.empty()) return line.Fail(ExitRefused, why);
        report = tools::rbs::FitReport(o, *fit, measured, *best, notes);
        if (o.idfFile) idfText = ion_beam::WriteIdf(fit->sample, fit->setup, measured);
    }
    // The file first: a refusal leaves nothing written, neither the file nor the report.
    if (o.idfFile) {
        if (const Result<void> written = WriteFileAtomically(*o.idfFile, idfText); !written)
            return line.Fail(ExitRefused, "--idf " + written.error());
    }
    tools::Output out;
    out.Write(report);
    if (!out.Flush()) return line.Fail(ExitRefused, "standard output: the write failed");
    return partial ? ExitInterrupted : 0;
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
