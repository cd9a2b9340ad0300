#include "tools/rbs/rbs_monte_carlo.h"

#include <limits>

#include "calc/message_text.h"
#include "tools/rbs/rbs_options.h"
#include "tools/rbs/rbs_report.h"
#include "transport/run_limits.h"

namespace alpharange::tools::rbs {
namespace {

// What the run was, one line.
std::string RunLine(const MonteCarloOptions& o, const ion_beam::MonteCarloSpectrum& run) {
    std::string line =
        "Monte Carlo spectrum: " + std::to_string(run.ions) + " ions, seed " +
        std::to_string(o.seed) + ", " +
        (o.plural ? "with plural scattering" : "straight paths, no plural scattering");
    if (run.partial)
        line += "; partial: interrupted after " + std::to_string(run.ions) + " of " +
                std::to_string(*o.ions) + " ions";
    return line;
}

std::string JsonArray(const std::vector<double>& v) {
    std::string out = "[";
    for (std::size_t k = 0; k < v.size(); ++k) out += (k ? ", " : "") + JsonNumber(v[k]);
    return out + "]";
}

}  // namespace

std::vector<OptionRule> MonteCarloOptionRules() {
    return {{"--monte-carlo", true}, {"--seed", true}, {"--threads", true}, {"--no-plural", false}};
}

std::string ReadMonteCarloOptions(const CommandLine& line, bool fit, MonteCarloOptions& o,
                                  int& code) {
    code = ExitUsage;
    if (fit || !line.Has("--monte-carlo")) {
        for (const char* option : {"--monte-carlo", "--seed", "--threads", "--no-plural"})
            if (line.Has(option))
                return std::string(option) +
                       (fit ? " belongs to simulate" : " belongs to --monte-carlo IONS");
        return "";
    }
    if (line.Has("--idf")) return "--idf writes the analytic spectrum: not with --monte-carlo";
    code = ExitRefused;
    const std::string ions = *line.Value("--monte-carlo");
    o.ions = WholeNumber(ions, 1, transport::MaxIons);
    if (!o.ions) return "--monte-carlo '" + calc::Quoted(ions) + "': " + transport::IonsRefusal(0);
    if (const auto seed = line.Value("--seed")) {
        const auto s = WholeNumber(*seed, 0, std::numeric_limits<std::uint64_t>::max());
        if (!s)
            return "--seed '" + calc::Quoted(*seed) +
                   "': give a whole number from 0 to 18446744073709551615";
        o.seed = *s;
    }
    if (const auto t = line.Value("--threads")) {
        const auto threads = WholeNumber(*t, 0, transport::MaxThreads);
        if (!threads)
            return "--threads '" + calc::Quoted(*t) + "': " + transport::ThreadsRefusal(-1);
        o.threads = static_cast<int>(*threads);
    }
    o.plural = !line.Has("--no-plural");
    return "";
}

std::string MonteCarloReport(const RbsOptions& options,
                             const std::vector<ion_beam::SampleLayer>& sample,
                             const ion_beam::MonteCarloSpectrum& run,
                             const std::vector<std::string>& notes) {
    const MonteCarloOptions& o = options.monteCarlo;
    if (options.format == OutputFormat::Text) {
        std::vector<std::string> all{RunLine(o, run)};
        all.insert(all.end(), notes.begin(), notes.end());
        return SimulationReport(options, sample, run.spectrum, all);
    }
    const std::string report = SimulationReport(options, sample, run.spectrum, notes);
    if (options.format == OutputFormat::Csv) {
        // the total's standard error as the last column; remarks (#) as they are
        std::string out;
        std::size_t start = 0, row = 0;
        while (start < report.size()) {
            const std::size_t end = report.find('\n', start);
            const std::string line = report.substr(start, end - start);
            out += line;
            if (!line.starts_with("#")) {
                if (row == 0)
                    out += ",total_standard_error";
                else if (row - 1 < run.standardError.size())
                    out += "," + Shortest(run.standardError[row - 1]);
                ++row;
            }
            out += "\n";
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
    // JSON: the run's fields before the closing brace
    const std::size_t close = report.rfind("\n}");
    return report.substr(0, close) +
           ",\n  \"monte_carlo\": {\"ions\": " + std::to_string(run.ions) +
           ", \"ions_asked\": " + std::to_string(*o.ions) +
           ", \"seed\": " + std::to_string(o.seed) +
           ", \"plural_scattering\": " + (o.plural ? "true" : "false") +
           ", \"partial\": " + (run.partial ? "true" : "false") +
           ", \"seconds\": " + JsonNumber(run.seconds) +
           "},\n  \"total_standard_error\": " + JsonArray(run.standardError) + report.substr(close);
}

}  // namespace alpharange::tools::rbs
