// alpharange-mc: helium ions followed one by one through a material or a stack of layers by the
// transport Monte Carlo, and the merge of runs.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/message_text.h"
#include "data/read_file.h"
#include "data/replace_file.h"
#include "tools/common/command_line.h"
#include "tools/common/layer_source.h"
#include "tools/common/run_progress.h"
#include "tools/mc/mc_options.h"
#include "tools/mc/mc_ranks.h"
#include "tools/mc/mc_report.h"
#include "tools/mc/mc_target.h"
#include "transport/run.h"
#include "transport/run_record.h"
#include "transport/run_setup.h"

namespace {

using namespace alpharange;
using tools::ExitRefused;
using tools::ExitUsage;

constexpr int ExitInterrupted = 130;

constexpr const char* kHelp =
    R"(usage: alpharange-mc MATERIAL ENERGY [LAYERS] --ions N --seed S [OPTIONS]

Helium ions followed one by one through amorphous matter by binary
collisions: the universal screened potential of the tables' nuclear stopping,
the tables' electronic stopping along each flight. Where the ions stop, what
they deposit and displace, and what comes back out.

  alpharange-mc MATERIAL ENERGY [MATERIAL THICKNESS ...] --ions N --seed S
      The target is MATERIAL, semi-infinite (or --thickness T thick), behind
      any layers given: the ions enter the first of MATERIAL THICKNESS ... and
      go on into MATERIAL. An ion that comes back out through the entry face is
      backscattered; one that leaves through the back of a finite target is
      transmitted.
      example: alpharange-mc tungsten 10keV --ions 100000 --seed 1
      example: alpharange-mc gold 5MeV --thickness 1um --ions 20000 --seed 1
      example: alpharange-mc water 5.3 mylar 12um air 3mm --ions 10000 --seed 1

  alpharange-mc MATERIAL ENERGY --layers FILE --ions N --seed S
      The same with the layers in a file, one "MATERIAL THICKNESS" a line.

  alpharange-mc merge RUN.json RUN.json ... [--csv | --json] [--histograms F]
      Runs of one seed over different ions (--first-ion K) merged exactly.
      A seed gives the same result, bit for bit, on any number of threads.
      example: alpharange-mc merge a.json b.json

Options:
  --ions N            ions to follow (1 to 1e12)
  --seed S            seed of the random numbers (a whole number)
  --first-ion K       follow ions K to K + N - 1 of the seed (default 0)
  --threads T         worker threads (default 0: every core; at most 1024)
  --angle DEG         incidence from the surface's normal (default 0)
  --energy-spread E   Gaussian sigma of the beam energy (default 0)
  --cutoff E          an ion stops below this energy (default 5 eV)
  --transfer-cut E    follow every collision that transfers more than E, at
                      every energy (default: the larger of 5 eV and 1e-3 of
                      the ion's energy); reflection at keV energies needs a
                      finer cut (0.05eV), which is slow at MeV energies
  --geometry G        stack (default) or infinite: the one MATERIAL on both
                      sides of the entry plane, as projected ranges are defined
  --thickness T       the target's thickness (default semi-infinite)
  --layers FILE       the layers in front of the target, one a line; a target
                      has at most 100000 layers, this one included
  --straggling        Gaussian electronic straggling along each flight
  --composition C     a composition, a formula (H2O) or weight fractions
                      (H:0.111894,O:0.888106): of the one material, in place of
                      its table's line 3; in a stack, of the one table that
                      states none (refused when it would serve none, or two)
  --displacement-energy EL=EV,...
                      threshold displacement energies in eV in place of the
                      defaults (below), e.g. Si=15,C=28
  --cascades          follow the recoils too (a full cascade): sputtering yield
                      per element, the sputtered atoms' energies and angles, and
                      vacancies and interstitials beside the NRT estimate
  --surface-binding EL=EV,...
                      with --cascades, the planar surface binding energies in eV
                      in place of the heats of sublimation, e.g. W=8.9
  --bulk-binding EV   with --cascades, the energy in eV spent by every atom set
                      in motion (default 0)
  --histograms FILE   write the depth profiles and the energy and angle
                      distributions as CSV (and add them to --json)
  --bins N            bins of the depth histograms (default 100; at most 100000,
                      which take 240 MB however many the threads)
  --depth-max D       the last depth bin's end (default: the target's end, or
                      1.5 CSDA ranges)
  --angle-bins N      bins of the angle distributions (default 90)
  --angle-max DEG     the last angle bin's end, from the normal (default 90)
  --tables DIR        look up tables in DIR/qe and DIR/qec only
  --csv, --json       the result as CSV or JSON (shortest round-trip numbers)
  --help, --version

Results: the stopped, backscattered and transmitted fractions; the stopped
ions' projected depth (mean, sigma, skewness, kurtosis, with standard errors),
lateral sigma (along one axis) and mean path, in g/cm2 and, for one material
of known density, in um; NRT displacements and damage energy per ion; the
energy balance per ion. Not modelled: channelling, charge states, and
without --cascades the recoils and sputtering. Ctrl+C ends the run with the
ions followed so far, the first of those asked for, marked partial (exit code
130): it merges with a run of the rest (--first-ion).
)";

// The displacement energies' paragraph of the help, from the core's defaults.
std::string DisplacementHelp() {
    return "\n" + tools::WrappedText(
                      "NRT displacements with the threshold displacement energies (eV) "
                      "of ASTM E521 for the metals and graphite it lists, silicon's of "
                      "its displacement damage (NIEL) calculations: " +
                          transport::DefaultDisplacementEnergiesText() + ".",
                      78);
}

constexpr const char* kHelpEnd = R"(
Exit codes: 0 done; 1 a value refused (ions, energy outside 10 eV to 100 MeV
or the table, a cut-off not below the energy, a material without composition,
a file not written); 2 bad usage (an unknown option or material, a missing
value, a number without its unit).
)";

// Prints the report, then writes the histograms' file (replaced whole, or left as it was): a
// file that cannot be written loses neither the result nor the file's old content.
int Emit(const tools::CommandLine& line, const transport::RunRecord& record,
         tools::OutputFormat format, const std::optional<std::string>& histograms,
         const tools::mc::ReportExtras& extras) {
    tools::Output out;
    out.Write(tools::mc::Report(record, format, extras));
    const bool printed = out.Flush();
    if (histograms) {
        const Result<void> written =
            WriteFileAtomically(*histograms, tools::mc::HistogramsCsv(record));
        if (!written) {
            // the writer's message begins with the path, shown here quoted
            std::string why = written.error();
            if (why.starts_with(*histograms + ": ")) why.erase(0, histograms->size() + 2);
            return line.Fail(ExitRefused, "'" + calc::Quoted(*histograms, 200) +
                                              "': cannot write the histograms: " + why);
        }
    }
    if (!printed) return line.Fail(ExitRefused, "standard output: the write failed");
    return 0;
}

int Merge(tools::CommandLine& line) {
    std::vector<std::string> files(line.Words().begin() + 1, line.Words().end());
    for (const char* option : {"--ions",
                               "--seed",
                               "--threads",
                               "--angle",
                               "--cutoff",
                               "--geometry",
                               "--layers",
                               "--thickness",
                               "--bins",
                               "--depth-max",
                               "--first-ion",
                               "--energy-spread",
                               "--straggling",
                               "--composition",
                               "--tables",
                               "--transfer-cut",
                               "--angle-bins",
                               "--angle-max",
                               "--displacement-energy",
                               "--cascades",
                               "--surface-binding",
                               "--bulk-binding"}) {
        if (line.Has(option))
            return line.Fail(ExitUsage, std::string(option) + " belongs to a run, not to merge");
    }
    if (files.empty()) return line.Fail(ExitUsage, "merge: give the JSON files of the runs");
    if (const Result<tools::OutputFormat> format = tools::OutputFormatOf(line); !format)
        return line.Fail(ExitUsage, format.error());
    transport::RunRecord merged;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string name = calc::Quoted(files[k], 200);
        const Result<std::string> text = ReadWholeFile(files[k], transport::MaxRunJsonBytes);
        if (!text) return line.Fail(ExitRefused, name + ": " + text.error());
        transport::RunRecord record;
        if (std::string error = transport::RecordFromJson(*text, record); !error.empty())
            return line.Fail(ExitRefused, name + ": " + error);
        if (k == 0) {
            merged = std::move(record);
        } else if (std::string error = transport::MergeRecords(merged, record); !error.empty()) {
            return line.Fail(ExitRefused, name + ": " + error);
        }
    }
    // an interrupted run merges as the ions it followed: the merge holds what its slices say
    merged.partial = false;
    const tools::OutputFormat format = line.Has("--csv")    ? tools::OutputFormat::Csv
                                       : line.Has("--json") ? tools::OutputFormat::Json
                                                            : tools::OutputFormat::Text;
    const std::optional<std::string> histograms = line.Value("--histograms");
    tools::mc::ReportExtras extras;
    extras.withHistograms = histograms.has_value();
    return Emit(line, merged, format, histograms, extras);
}

// The records of the ranks merged on rank 0; an interrupted rank makes the whole partial.
std::string MergeRanks(const std::vector<std::string>& texts, transport::RunRecord& merged) {
    bool partial = false;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        transport::RunRecord r;
        if (!transport::ReadRecord(texts[k], r)) return "rank " + std::to_string(k) + ": no record";
        partial = partial || r.partial;
        r.partial = false;
        if (k == 0) {
            merged = std::move(r);
        } else if (std::string error = transport::MergeRecords(merged, r); !error.empty()) {
            return "rank " + std::to_string(k) + ": " + error;
        }
    }
    merged.partial = partial;
    return "";
}

int Main(int argc, char** argv, const tools::mc::Ranks& ranks) {
    tools::CommandLine line("alpharange-mc", tools::mc::RunOptionRules());
    if (!line.Parse(argc, argv))
        return line.Fail(ExitUsage, line.error() + " (alpharange-mc --help lists the options)");
    if (line.Has("--help") || line.Has("-h")) {
        std::fputs((kHelp + DisplacementHelp() + kHelpEnd).c_str(), stdout);
        return 0;
    }
    if (line.Has("--version")) {
        std::printf("alpharange-mc %s\n", ALPHARANGE_VERSION);
        return 0;
    }
    if (!line.Words().empty() && line.Words().front() == "merge")
        return ranks.rank == 0 ? Merge(line) : 0;
    tools::mc::OptionsRead read = tools::mc::ReadRunOptions(line);
    if (!read.error.empty()) return line.Fail(read.code, read.error);
    tools::mc::McOptions& o = read.options;
    if (ranks.size > 1) {
        // each rank a slice of the ions, rank 0 the first
        if (o.ions < static_cast<std::uint64_t>(ranks.size))
            return line.Fail(ExitRefused, "give at least as many ions as ranks (" +
                                              std::to_string(ranks.size) + ")");
        const auto size = static_cast<std::uint64_t>(ranks.size);
        const auto part = [&](int r) {
            const auto k = static_cast<std::uint64_t>(r);
            return o.ions / size * k + std::min(k, o.ions % size);
        };
        o.firstIon += part(ranks.rank);
        o.ions = part(ranks.rank + 1) - part(ranks.rank);
    }
    if (o.layerFile) {
        tools::LayerSource source;
        std::string error = source.FromFile(*o.layerFile);
        // the target as the last layer
        if (error.empty())
            error = source.ReadAll(o.layers, transport::MaxLayers - 1,
                                   transport::TooManyLayersMessage());
        if (!error.empty()) return line.Fail(ExitUsage, error);
    }
    const transport::ScatteringAngle angles;
    tools::mc::LoadedTarget target = tools::mc::LoadTarget(o, angles);
    if (!target.error.empty()) return line.Fail(target.code, target.error);
    double depthMax = 0;
    if (o.depthMax) {
        const calc::Result<double> d = transport::DepthTopOf(target.target, *o.depthMax);
        if (!d) return line.Fail(ExitRefused, "--depth-max: " + d.error());
        depthMax = *d;
    }

    transport::HistorySettings settings;
    settings.beam = {o.energyMeV, o.energySpreadMeV, o.angleDegrees};
    settings.cutoffMeV = o.cutoffMeV;
    settings.electronicStraggling = o.straggling;
    settings.seed = o.seed;
    transport::RunRequest request;
    request.ions = o.ions;
    request.firstIon = o.firstIon;
    request.threads = o.threads;
    request.histograms = transport::DefaultBins(target.target, settings.beam, o.bins, depthMax,
                                                o.angleBins, o.angleMaxDegrees);
    if (ranks.rank == 0) request.progress = tools::ProgressBar("alpharange-mc", o.ions);
    tools::Interruptible();
    request.cancel = &tools::InterruptFlag();
    transport::RunOutcome outcome = transport::RunIons(target.target, angles, settings, request);
    tools::ClearProgress();

    transport::RunRecord record =
        transport::RecordOfRun(target.target, settings, request, std::move(outcome));
    if (ranks.size > 1) {
        const std::vector<std::string> texts =
            tools::mc::GatherOnFirst(ranks, transport::WriteRecord(record));
        if (ranks.rank != 0) return 0;
        if (std::string error = MergeRanks(texts, record); !error.empty())
            return line.Fail(ExitRefused, error);
    }
    tools::mc::ReportExtras extras;
    extras.withHistograms = o.histogramsFile.has_value();
    if (ranks.size == 1) extras.asked = transport::Slice{o.firstIon, o.ions};
    for (const tools::mc::LayerShown& l : target.shown)
        extras.layers.push_back(l.title + " " +
                                (std::isfinite(l.massThickness)
                                     ? tools::FourFigures(l.massThickness) + " g/cm2"
                                     : std::string("semi-infinite")));
    const int code = Emit(line, record, o.format, o.histogramsFile, extras);
    if (code != 0) return code;
    return record.partial ? ExitInterrupted : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::mc::Ranks ranks = tools::mc::StartRanks(argc, argv);
    // the other ranks say nothing: rank 0 speaks for the launch
    if (ranks.rank != 0) std::freopen("/dev/null", "w", stderr);
    const int code = Main(argc, argv, ranks);
    tools::mc::EndRanks(ranks);
    return code;
}
