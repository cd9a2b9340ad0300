#include "tools/rbs/rbs_options.h"

#include <charconv>
#include <cmath>

#include "calc/composition.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "data/replace_file.h"
#include "ion_beam/experiment_text.h"
#include "ion_beam/sample_fit.h"

namespace alpharange::tools::rbs {
namespace {

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(at, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

// The options of simulate and fit, besides the Monte Carlo spectrum's.
std::vector<OptionRule> SpectrumOptionRules() {
    return {{"--energy", true},
            {"--ion", true},
            {"--theta", true},
            {"--alpha", true},
            {"--geometry", true},
            {"--phi", true},
            {"--solid-angle", true},
            {"--ions", true},
            {"--charge", true},
            {"--charge-state", true},
            {"--channels", true},
            {"--slope", true},
            {"--offset", true},
            {"--quadratic", true},
            {"--resolution", true},
            {"--spread", true},
            {"--no-straggling", false},
            {"--screening", true},
            {"--low-cut", true},
            {"--stopping", true},
            {"--resolution-per-mev", true},
            {"--element-resolution", true},
            {"--detector-diameter", true},
            {"--detector-distance", true},
            {"--beam-spot", true},
            {"--count-rate", true},
            {"--pulse-pair-time", true},
            {"--idf", true},
            {"--layers", true},
            {"--composition", true},
            {"--tables", true},
            {"--fit", true},
            {"--window", true},
            {"--csv", false},
            {"--json", false}};
}

}  // namespace

std::vector<OptionRule> OptionRules() {
    std::vector<OptionRule> rules = SpectrumOptionRules();
    for (const OptionRule& rule : MonteCarloOptionRules()) rules.push_back(rule);
    return rules;
}

OptionsRead ReadOptions(const CommandLine& line, const ion_beam::Experiment& start) {
    OptionsRead read;
    RbsOptions& o = read.options;
    o.setup = start;
    ion_beam::Experiment& e = o.setup;
    const auto fail = [&](int code, std::string message) {
        read.error = std::move(message);
        read.code = code;
        return read;
    };
    std::vector<std::string> words = line.Words();
    if (words.empty() || (words[0] != "simulate" && words[0] != "fit"))
        return fail(ExitUsage, "give simulate LAYER... or fit MEASURED LAYER... (--help explains)");
    o.fit = words[0] == "fit";
    words.erase(words.begin());
    if (o.fit) {
        if (words.empty()) return fail(ExitUsage, "fit: give the MEASURED file, then the layers");
        o.measuredFile = words[0];
        words.erase(words.begin());
    }
    o.layerFile = line.Value("--layers");
    if (o.layerFile && !words.empty())
        return fail(ExitUsage, "give the layers as words or with --layers FILE, not both");
    if (!o.layerFile && !(o.fit && words.empty())) {
        calc::Result<std::vector<ion_beam::SampleEntry>> layers = ion_beam::ParseSampleWords(words);
        if (!layers) return fail(ExitUsage, layers.error());
        o.layers = std::move(layers).value();
    }

    // A number of an option: ReadNumber's refusal, named.
    const auto number = [&](const char* option, double& into) -> bool {
        const std::optional<std::string> text = line.Value(option);
        if (!text) return true;
        const Result<double> v = ReadNumber(*text);
        if (!v) {
            read.error = std::string(option) + " '" + calc::Quoted(*text) +
                         "': " + NumberRefusal(v.error(), "give a number");
            read.code = ExitUsage;
            return false;
        }
        into = *v;
        return true;
    };
    if (const auto t = line.Value("--energy")) {
        const calc::Result<calc::Quantity> q = calc::ParseQuantity(*t, calc::QuantityKind::Energy);
        if (!q) return fail(ExitUsage, "--energy: " + q.error());
        e.energyMeV = calc::InBase(*q);
    }
    if (const auto ion = line.Value("--ion")) {
        const calc::Result<int> a = ion_beam::IonNamed(*ion);
        if (!a) return fail(ExitUsage, "--ion " + a.error());
        e.ionMassNumber = *a;
    }
    if (!number("--theta", e.thetaDeg) || !number("--alpha", e.alphaDeg) ||
        !number("--phi", e.phiDeg) || !number("--solid-angle", e.solidAngleMsr) ||
        !number("--slope", e.calibration.slopeKeVPerChannel) ||
        !number("--offset", e.calibration.offsetKeV) ||
        !number("--quadratic", e.calibration.quadraticKeV) ||
        !number("--resolution", e.resolutionFwhmKeV) ||
        !number("--spread", e.energySpreadFwhmKeV) || !number("--low-cut", e.lowCutKeV) ||
        !number("--resolution-per-mev", e.resolutionKeVPerMeV) ||
        !number("--detector-diameter", e.detectorDiameterMm) ||
        !number("--detector-distance", e.detectorDistanceMm) ||
        !number("--beam-spot", e.beamSpotMm) || !number("--count-rate", e.countRate) ||
        !number("--pulse-pair-time", e.pulsePairTimeUs))
        return read;
    if (const auto r = line.Value("--element-resolution")) {
        const calc::Result<std::vector<ion_beam::ElementResolution>> given =
            ion_beam::ParseElementResolutions(*r);
        if (!given) return fail(ExitUsage, "--element-resolution " + given.error());
        e.elementResolutions = *given;
    }
    if (const auto s = line.Value("--stopping")) {
        const calc::Result<ion_beam::StoppingRule> rule = ion_beam::StoppingRuleNamed(*s);
        if (!rule) return fail(ExitUsage, "--stopping " + rule.error());
        o.stopping = *rule;
    }
    if (const auto g = line.Value("--geometry")) {
        const calc::Result<ion_beam::Geometry> geometry = ion_beam::GeometryNamed(*g);
        if (!geometry) return fail(ExitUsage, "--geometry " + geometry.error());
        e.geometry = *geometry;
    }
    if (line.Has("--phi") && e.geometry != ion_beam::Geometry::General)
        return fail(ExitUsage, "--phi belongs to --geometry general");
    if (line.Has("--ions") && line.Has("--charge"))
        return fail(ExitUsage, "give --ions or --charge, not both");
    if (!number("--ions", e.ions)) return read;
    double charge = 0, state = 1;
    if (!number("--charge", charge) || !number("--charge-state", state)) return read;
    if (line.Has("--charge-state") && !(state == 1 || state == 2))
        return fail(ExitRefused, "--charge-state: give 1 (He+) or 2 (He++)");
    o.chargeState = static_cast<int>(state);
    if (line.Has("--charge")) {
        const calc::Result<double> ions = ion_beam::IonsOfCharge(charge, o.chargeState);
        if (!ions) return fail(ExitRefused, "--charge: " + ions.error());
        o.chargeMicroC = charge;
        e.ions = *ions;
    }
    if (const auto c = line.Value("--channels")) {
        int n = 0;
        const auto r = std::from_chars(c->data(), c->data() + c->size(), n);
        if (c->empty() || r.ec != std::errc{} || r.ptr != c->data() + c->size() || n < 1 ||
            n > (1 << 20))
            return fail(ExitRefused, "--channels '" + calc::Quoted(*c) +
                                         "': give a whole number from 1 to 1048576");
        e.channels = n;
        o.channelsGiven = true;
    }
    e.straggling = !line.Has("--no-straggling");
    if (const auto s = line.Value("--screening")) {
        const calc::Result<ion_beam::Screening> screening = ion_beam::ScreeningNamed(*s);
        if (!screening) return fail(ExitUsage, "--screening " + screening.error());
        e.screening = *screening;
    }
    if (!(std::isfinite(e.lowCutKeV) && e.lowCutKeV >= 0))
        return fail(ExitRefused, "--low-cut: give an energy of at least 0 keV");
    if (const calc::Result<void> ok = ion_beam::CheckExperiment(e); !ok)
        return fail(ExitRefused, ok.error());

    if (o.fit) {
        const auto names = line.Value("--fit");
        if (!names || names->empty())
            return fail(ExitUsage, "fit: give --fit NAME[,NAME...] (" + ion_beam::FitNames() + ")");
        o.fitNames = Split(*names, ',');
        for (const std::string& given : line.Values("--window")) {
            for (const std::string& text : Split(given, ',')) {
                const calc::Result<ion_beam::ChannelWindow> window =
                    ion_beam::ParseChannelWindow(text);
                if (!window) return fail(ExitCodeOf(window), "--window " + window.error());
                o.windows.push_back(*window);
            }
        }
    } else if (line.Has("--fit") || line.Has("--window")) {
        return fail(ExitUsage,
                    std::string(line.Has("--fit") ? "--fit" : "--window") + " belongs to fit");
    }
    const Result<OutputFormat> format = OutputFormatOf(line);
    if (!format) return fail(ExitUsage, format.error());
    o.format = *format;
    o.composition = line.Value("--composition");
    if (o.composition) {
        if (const std::string why = calc::CompositionTextRefusal(*o.composition); !why.empty())
            return fail(ExitUsage, "--composition " + why);
    }
    o.idfFile = line.Value("--idf");
    if (o.idfFile) {
        if (const Result<void> ok = CheckWriteTarget(*o.idfFile); !ok)
            return fail(ExitCodeOf(ok), "--idf " + ok.error());
    }
    int code = 0;
    if (std::string refusal = ReadMonteCarloOptions(line, o.fit, o.monteCarlo, code);
        !refusal.empty())
        return fail(code, std::move(refusal));
    o.tables = line.Value("--tables");
    if (o.tables && !calc::HasTableFolders(*o.tables))
        return fail(ExitUsage,
                    "--tables '" + calc::Quoted(*o.tables, 200) + "': no folder qe or qec there");
    return read;
}

}  // namespace alpharange::tools::rbs
