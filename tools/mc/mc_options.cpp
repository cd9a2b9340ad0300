#include "tools/mc/mc_options.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "calc/composition.h"
#include "calc/message_text.h"
#include "transport/run_limits.h"

namespace alpharange::tools::mc {
namespace {

// An option's degrees into `degrees` when given: "" when taken, else the refusal naming it in the
// domain's words (a text that is no number is refused as a value outside the domain).
std::string ReadDegrees(const CommandLine& line, const char* name, std::string (*domain)(double),
                        double& degrees) {
    const auto text = line.Value(name);
    if (!text) return "";
    const Result<double> value = ReadNumber(*text);
    const std::string refusal = domain(value ? *value : std::nan(""));
    if (!refusal.empty()) return std::string(name) + " '" + calc::Quoted(*text) + "': " + refusal;
    degrees = *value;
    return "";
}

// An option's bins into `bins` when given: "" when taken, else the refusal naming it.
std::string ReadBins(const CommandLine& line, const char* name, int& bins) {
    const auto text = line.Value(name);
    if (!text) return "";
    const auto n = WholeNumber(*text, 1, transport::MaxBins);
    if (!n)
        return std::string(name) + " '" + calc::Quoted(*text) + "': " + transport::BinsRefusal(0);
    bins = static_cast<int>(*n);
    return "";
}

struct Fail {
    std::string error;
    int code;
};

}  // namespace

std::vector<OptionRule> RunOptionRules() {
    return {{"--ions", true},
            {"--seed", true},
            {"--threads", true},
            {"--angle", true},
            {"--cutoff", true},
            {"--geometry", true},
            {"--layers", true},
            {"--thickness", true},
            {"--histograms", true},
            {"--bins", true},
            {"--depth-max", true},
            {"--first-ion", true},
            {"--energy-spread", true},
            {"--straggling", false},
            {"--composition", true},
            {"--tables", true},
            {"--csv", false},
            {"--json", false},
            {"--transfer-cut", true},
            {"--angle-bins", true},
            {"--angle-max", true},
            {"--displacement-energy", true},
            {"--cascades", false},
            {"--surface-binding", true},
            {"--bulk-binding", true},
            {"--help", false},
            {"-h", false},
            {"--version", false}};
}

OptionsRead ReadRunOptions(const CommandLine& line) {
    OptionsRead read;
    McOptions& o = read.options;
    const auto fail = [&](int code, std::string message) {
        read.error = std::move(message);
        read.code = code;
        return read;
    };
    const std::vector<std::string>& words = line.Words();
    o.layerFile = line.Value("--layers");
    if (words.size() < 2 || (o.layerFile && words.size() != 2) || words.size() % 2 != 0)
        return fail(
            ExitUsage,
            "give MATERIAL ENERGY [MATERIAL THICKNESS ...] or MATERIAL ENERGY --layers FILE");
    o.material = words[0];
    const calc::Result<calc::Quantity> energy =
        calc::ParseQuantity(words[1], calc::QuantityKind::Energy);
    if (!energy) return fail(ExitUsage, energy.error());
    o.energyMeV = calc::InBase(*energy);
    if (std::string refusal = transport::BeamEnergyRefusal(o.energyMeV); !refusal.empty())
        return fail(ExitRefused, std::move(refusal));
    if (words.size() > 2) {
        std::vector<std::string_view> rest(words.begin() + 2, words.end());
        calc::Result<std::vector<calc::LayerEntry>> layers = calc::ParseLayerList(rest);
        if (!layers) return fail(ExitUsage, layers.error());
        o.layers = std::move(layers).value();
    }

    const auto ions = line.Value("--ions");
    const auto seed = line.Value("--seed");
    if (!ions) return fail(ExitUsage, "give --ions N, the number of ions to follow");
    if (!seed) return fail(ExitUsage, "give --seed S, the seed of the random numbers");
    const auto n = WholeNumber(*ions, 1, transport::MaxIons);
    if (!n)
        return fail(ExitRefused,
                    "--ions '" + calc::Quoted(*ions) + "': " + transport::IonsRefusal(0));
    o.ions = *n;
    const auto s = WholeNumber(*seed, 0, std::numeric_limits<std::uint64_t>::max());
    if (!s)
        return fail(ExitRefused, "--seed '" + calc::Quoted(*seed) +
                                     "': give a whole number from 0 to 18446744073709551615");
    o.seed = *s;
    if (const auto k = line.Value("--first-ion")) {
        const auto first = WholeNumber(*k, 0, transport::LastIonIndex);
        const bool digits = !k->empty() && k->find_first_not_of("0123456789") == std::string::npos;
        const std::string refusal = first || digits ? transport::FirstIonRefusal(first, o.ions)
                                                    : "give a whole number of at least 0";
        if (!refusal.empty())
            return fail(ExitRefused, "--first-ion '" + calc::Quoted(*k) + "': " + refusal);
        o.firstIon = *first;
    }
    if (const auto t = line.Value("--threads")) {
        const auto threads = WholeNumber(*t, 0, transport::MaxThreads);
        if (!threads)
            return fail(ExitRefused,
                        "--threads '" + calc::Quoted(*t) + "': " + transport::ThreadsRefusal(-1));
        o.threads = static_cast<int>(*threads);
    }
    if (std::string refusal = ReadDegrees(line, "--angle", transport::AngleRefusal, o.angleDegrees);
        !refusal.empty())
        return fail(ExitRefused, std::move(refusal));
    if (const auto c = line.Value("--cutoff")) {
        const calc::Result<calc::Quantity> cut =
            calc::ParseQuantity(*c, calc::QuantityKind::Energy);
        if (!cut) return fail(ExitUsage, "--cutoff: " + cut.error());
        o.cutoffMeV = calc::InBase(*cut);
    }
    if (std::string refusal = transport::CutoffRefusal(o.cutoffMeV, o.energyMeV); !refusal.empty())
        return fail(ExitRefused, std::move(refusal));
    if (const auto c = line.Value("--transfer-cut")) {
        const calc::Result<calc::Quantity> cut =
            calc::ParseQuantity(*c, calc::QuantityKind::Energy);
        if (!cut) return fail(ExitUsage, "--transfer-cut: " + cut.error());
        const double ev = calc::InBase(*cut) * 1e6;
        if (std::string refusal = transport::TransferCutRefusal(ev); !refusal.empty())
            return fail(ExitRefused, "--transfer-cut: " + refusal);
        o.scheme = transport::SchemeWithTransferCut(ev);
    }
    if (const auto e = line.Value("--energy-spread")) {
        const calc::Result<calc::Quantity> spread =
            calc::ParseQuantity(*e, calc::QuantityKind::Energy);
        if (!spread) return fail(ExitUsage, "--energy-spread: " + spread.error());
        o.energySpreadMeV = calc::InBase(*spread);
        if (!(o.energySpreadMeV < o.energyMeV))
            return fail(ExitRefused, "--energy-spread: give a sigma below the energy");
    }
    o.straggling = line.Has("--straggling");
    if (const auto g = line.Value("--geometry")) {
        if (*g == "stack") {
            o.geometry = transport::Geometry::Stack;
        } else if (*g == "infinite") {
            o.geometry = transport::Geometry::Infinite;
        } else {
            return fail(ExitUsage, "--geometry '" + calc::Quoted(*g) + "': give stack or infinite");
        }
    }
    if (const auto t = line.Value("--thickness")) {
        const calc::Result<calc::Quantity> q =
            calc::ParseQuantity(*t, calc::QuantityKind::Thickness);
        if (!q) return fail(ExitUsage, "--thickness: " + q.error());
        if (std::string refusal = transport::ThicknessRefusal(q->value); !refusal.empty())
            return fail(ExitRefused, "--thickness: " + refusal);
        o.thickness = *q;
    }
    if (std::string refusal = transport::GeometryRefusal(
            o.geometry, o.layers.size() + (o.layerFile ? 2 : 1), o.thickness.has_value());
        !refusal.empty())
        return fail(ExitUsage, "--geometry: " + refusal);
    if (std::string refusal = ReadBins(line, "--bins", o.bins); !refusal.empty())
        return fail(ExitRefused, std::move(refusal));
    if (const auto d = line.Value("--depth-max")) {
        const calc::Result<calc::Quantity> q =
            calc::ParseQuantity(*d, calc::QuantityKind::Thickness);
        if (!q) return fail(ExitUsage, "--depth-max: " + q.error());
        if (!(q->value > 0)) return fail(ExitRefused, "--depth-max: give a depth above 0");
        o.depthMax = *q;
    }
    if (std::string refusal = ReadBins(line, "--angle-bins", o.angleBins); !refusal.empty())
        return fail(ExitRefused, std::move(refusal));
    if (std::string refusal =
            ReadDegrees(line, "--angle-max", transport::AngleTopRefusal, o.angleMaxDegrees);
        !refusal.empty())
        return fail(ExitRefused, std::move(refusal));
    o.histogramsFile = line.Value("--histograms");
    if (o.histogramsFile && o.histogramsFile->empty())
        return fail(ExitUsage, "--histograms: give a file name");
    const Result<OutputFormat> format = OutputFormatOf(line);
    if (!format) return fail(ExitUsage, format.error());
    o.format = *format;
    o.composition = line.Value("--composition");
    if (o.composition) {
        if (const std::string why = calc::CompositionTextRefusal(*o.composition); !why.empty())
            return fail(ExitUsage, "--composition " + why);
    }
    if (const auto d = line.Value("--displacement-energy")) {
        calc::Result<transport::DisplacementEnergies> energies =
            transport::ReadDisplacementEnergies(*d);
        if (!energies) return fail(ExitRefused, "--displacement-energy: " + energies.error());
        o.displacementEv = std::move(energies).value();
    }
    const auto surface = line.Value("--surface-binding");
    const auto bulk = line.Value("--bulk-binding");
    if (line.Has("--cascades")) {
        transport::CascadeSettings c;
        if (surface) {
            calc::Result<transport::ElementEnergies> energies =
                transport::ReadElementEnergies(*surface, transport::SurfaceBindingKind);
            if (!energies) return fail(ExitRefused, "--surface-binding: " + energies.error());
            c.surfaceEv = std::move(energies).value();
        }
        if (bulk) {
            // in eV, as the surface binding energies
            const Result<double> ev = ReadNumber(*bulk);
            const std::string refusal = transport::BulkBindingRefusal(ev ? *ev : std::nan(""));
            if (!refusal.empty())
                return fail(ExitRefused,
                            "--bulk-binding '" + calc::Quoted(*bulk) + "': " + refusal);
            c.bulkEv = *ev;
        }
        o.cascades = std::move(c);
    } else if (surface || bulk) {
        return fail(ExitUsage, std::string(surface ? "--surface-binding" : "--bulk-binding") +
                                   " belongs to --cascades: give --cascades too");
    }
    o.tables = line.Value("--tables");
    return read;
}

}  // namespace alpharange::tools::mc
