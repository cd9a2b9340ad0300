// alpharange-calc through: an ion through a stack of layers, one line a layer.
#include <algorithm>
#include <string_view>
#include <vector>

#include "calc/composition.h"
#include "calc/layer_list.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/stack.h"
#include "calc/stack_straggling.h"
#include "calc/straggling_regime.h"
#include "tools/calc_subcommands.h"
#include "tools/line_reader.h"

namespace alpharange::tools {
namespace {

constexpr const char* kNote =
    "residual range method with CSDA ranges; energy-loss straggling as a Gaussian (Bohr's variance "
    "with the Lindhard-Scharff correction); path-length effects are not included";

// "air@0.0009": a material with the density it has here (g/cm3). A word whose "@" is not followed
// by a number is a name as it stands.
struct MaterialWord {
    std::string name;
    std::optional<double> density;
    std::string error;
};

MaterialWord SplitDensity(const std::string& word) {
    const std::size_t at = word.rfind('@');
    if (at == std::string::npos) return {word, std::nullopt, ""};
    const Result<double> rho = ReadNumber(word.substr(at + 1));
    if (!rho && rho.error() == NotANumber) return {word, std::nullopt, ""};  // an "@" in a name
    if (!rho || !(*rho > 0)) {
        return {word, std::nullopt,
                "'" + calc::Quoted(word) + "': " +
                    NumberRefusal(rho ? "" : rho.error(),
                                  "after '@' give the density in g/cm3, e.g. air@0.0009")};
    }
    return {word.substr(0, at), *rho, ""};
}

// A length for people with its unit: four figures, "0" for nothing ("0 um").
std::string LengthText(double value, const calc::Unit& unit) {
    return (value == 0 ? std::string("0") : FourFigures(value)) + " " + std::string(unit.symbol);
}

// The spread fields of a layer in JSON: null where not known.
std::string SpreadJson(std::optional<double> sigma, std::optional<double> stop,
                       std::optional<double> rho) {
    const auto field = [](std::optional<double> v) { return v ? Shortest(*v) : "null"; };
    return ", \"energy_out_sigma_MeV\": " + field(sigma) + ", \"energy_out_fwhm_MeV\": " +
           field(sigma ? std::optional(*sigma * calc::FwhmPerSigma) : std::nullopt) +
           ", \"stop_depth_sigma_g_cm2\": " + field(stop) + ", \"stop_depth_sigma_um\": " +
           field(stop && rho ? std::optional(calc::LengthOf(*stop, *rho, calc::units::Micrometre))
                             : std::nullopt);
}

// The layers of a file, one "MATERIAL THICKNESS" a line; blank lines and lines that begin with "#"
// are left out. Gives the message on failure.
std::string ReadLayerFile(const std::string& file, std::vector<calc::LayerSpec>& asked) {
    LineReader in;
    std::string error;
    const std::string name = file == "-" ? "standard input" : file;
    if (!in.Open(file, error)) return name + ": " + error;
    std::string_view line;
    for (;;) {
        const LineReader::Status status = in.Next(line);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Error) return name + ": " + in.error();
        const std::string where = name + ": line " + std::to_string(in.LineNumber()) + ": ";
        if (status == LineReader::Status::TooLong)
            return where + "longer than " + std::to_string(LineReader::MaxLine) + " bytes";
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        calc::Result<calc::LayerSpec> layer = calc::ParseLayerLine(line);
        if (!layer) return where + layer.error();
        asked.push_back(std::move(layer).value());
    }
    if (asked.empty()) return name + ": no layers (one MATERIAL THICKNESS a line)";
    return "";
}

}  // namespace

int RunThrough(CalcContext& c, const std::vector<std::string>& typed) {
    // the entry energy, then the layers, each with its unit as the next word if so typed
    std::vector<std::string> words;
    std::size_t layersFrom = 0;
    if (!typed.empty()) {
        const std::vector<std::string> entry =
            calc::JoinUnitWords(std::span(typed).first(std::min<std::size_t>(typed.size(), 2)),
                                calc::QuantityKind::Energy);
        words.push_back(entry[0]);
        layersFrom = typed.size() >= 2 && entry.size() == 1 ? 2 : 1;
    }
    for (std::string& w :
         calc::JoinUnitWords(std::span(typed).subspan(layersFrom), calc::QuantityKind::Thickness))
        words.push_back(std::move(w));
    const std::optional<std::string> layerFile = c.line->Value("--layers");
    if (layerFile && words.size() != 1)
        return c.line->Fail(ExitUsage,
                            "through: give ENERGY --layers FILE, or ENERGY MATERIAL "
                            "THICKNESS ..., not both");
    if (!layerFile && words.size() < 3)
        return c.line->Fail(ExitUsage,
                            "through: give ENERGY MATERIAL THICKNESS [MATERIAL THICKNESS ...], or "
                            "ENERGY --layers FILE");
    if (c.density)
        return c.line->Fail(ExitUsage,
                            "through: give a layer's density as MATERIAL@G_CM3, not --density");
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantity(words[0], calc::QuantityKind::Energy);
    if (!entry) return c.line->Fail(ExitUsage, entry.error());
    const double energy = calc::InBase(*entry);

    calc::Result<std::vector<calc::LayerSpec>> asked = std::vector<calc::LayerSpec>{};
    if (layerFile) {
        if (std::string error = ReadLayerFile(*layerFile, asked.value()); !error.empty())
            return c.line->Fail(ExitUsage, error);
    } else {
        std::vector<std::string_view> rest(words.begin() + 1, words.end());
        asked = calc::ParseLayerList(rest);
        if (!asked) return c.line->Fail(ExitUsage, asked.error());
    }
    std::vector<calc::Layer> layers;
    layers.reserve(asked->size());
    for (std::size_t k = 0; k < asked->size(); ++k) {
        const std::string where = "layer " + std::to_string(k + 1) + ": ";
        const MaterialWord m = SplitDensity((*asked)[k].material);
        if (!m.error.empty()) return c.line->Fail(ExitUsage, where + m.error);
        const calc::Result<const calc::Table*> loaded = c.Load(m.name, m.density);
        if (!loaded) return c.line->Fail(ExitCodeOf(loaded), where + loaded.error());
        const calc::Result<calc::Layer> layer = calc::MakeLayer(**loaded, (*asked)[k].thickness);
        if (!layer && !(*loaded)->density()) {
            return c.line->Fail(ExitRefused,
                                where + calc::NoDensityMessage(
                                            calc::TableLabel(**loaded), (*asked)[k].thickness.unit,
                                            "give one as " + calc::Quoted(m.name) + "@G_CM3"));
        }
        if (!layer) return c.line->Fail(ExitRefused, where + layer.error());
        layers.push_back(*layer);
    }
    const calc::Result<std::vector<calc::LayerResult>> results = calc::PassStack(energy, layers);
    if (!results) return c.line->Fail(ExitRefused, results.error());

    // Straggling over the layers up to the first whose composition is not known.
    if (c.composition) {
        const calc::Table* without = nullptr;
        for (const calc::Layer& l : layers) {
            if (calc::CompositionFromHeader(l.table->value())) continue;
            if (without && without != l.table) {
                return c.line->Fail(
                    ExitUsage,
                    "--composition: " + calc::TableLabel(*without) + " and " +
                        calc::TableLabel(*l.table) +
                        " both state no composition on line 3, and one --composition cannot serve "
                        "both");
            }
            without = l.table;
        }
    }
    std::vector<const calc::Straggling*> straggling;
    std::string noStraggling;
    for (const calc::Layer& l : layers) {
        const calc::Result<const calc::Straggling*> s = c.StragglingOf(*l.table);
        if (!s) {
            noStraggling = "layer " + std::to_string(straggling.size() + 1) + " on: " + s.error();
            break;
        }
        straggling.push_back(*s);
    }
    const std::vector<calc::LayerSpread> spreads = calc::StackSpread(*results, straggling);
    // The exit energy's spread of layer k (MeV), when known.
    const auto sigmaOut = [&](std::size_t k) -> std::optional<double> {
        const calc::LayerResult& r = (*results)[k];
        if (k >= straggling.size() || !r.reached || r.stopped) return std::nullopt;
        return spreads[k].energyOutSigma;
    };
    // Whether the spread of layer k is within the Gaussian's range, when the spread is known.
    const auto regime = [&](std::size_t k) -> std::optional<calc::RegimeCheck> {
        if (k >= straggling.size() || !(*results)[k].reached) return std::nullopt;
        return calc::LayerStragglingRegime(*straggling[k], layers[k].massThickness, (*results)[k],
                                           spreads[k].energyOutSigma);
    };
    const auto regimeName = [&](std::size_t k) {
        const std::optional<calc::RegimeCheck> r = regime(k);
        return r ? std::string(calc::RegimeName(r->regime)) : std::string();
    };
    const auto stopSigma = [&](std::size_t k) -> std::optional<double> {
        if (k >= straggling.size() || !(*results)[k].stopped) return std::nullopt;
        return spreads[k].stopDepthSigma;
    };

    const auto stopDepthUm = [&](std::size_t k) -> std::optional<double> {
        const std::optional<double> rho = layers[k].table->density();
        if (!(*results)[k].stopped || !rho) return std::nullopt;
        return calc::LengthOf((*results)[k].stopDepth, *rho, calc::units::Micrometre);
    };
    std::optional<std::size_t> stoppedIn;
    for (std::size_t k = 0; k < results->size(); ++k) {
        if ((*results)[k].stopped) stoppedIn = k;
    }
    const double exitEnergy = results->empty() ? 0 : results->back().energyOut;
    // The stop depth's spread leaves out what the range straggling of its table leaves out.
    const std::string tailNote =
        stoppedIn && *stoppedIn < straggling.size()
            ? calc::RangeStragglingTailNote(*layers[*stoppedIn].table, *straggling[*stoppedIn])
            : "";

    Output out;
    switch (c.format) {
        case OutputFormat::Csv:
            out.Write(
                "layer,material,thickness_g_cm2,energy_in_MeV,energy_out_MeV,"
                "energy_deposited_MeV,stopped,stop_depth_um,energy_out_sigma_MeV,"
                "stop_depth_sigma_um,straggling_regime\n");
            for (std::size_t k = 0; k < results->size(); ++k) {
                const calc::LayerResult& r = (*results)[k];
                const std::optional<double> depth = stopDepthUm(k);
                const std::optional<double> sigma = sigmaOut(k), stop = stopSigma(k);
                const std::optional<double> rho = layers[k].table->density();
                out.Write(std::to_string(k + 1) + "," + CsvField(layers[k].table->title()) + "," +
                          Shortest(layers[k].massThickness) + "," + Shortest(r.energyIn) + "," +
                          Shortest(r.energyOut) + "," + Shortest(r.deposited) + "," +
                          (r.stopped ? "yes" : "no") + "," + (depth ? Shortest(*depth) : "") + "," +
                          (sigma ? Shortest(*sigma) : "") + "," +
                          (stop && rho
                               ? Shortest(calc::LengthOf(*stop, *rho, calc::units::Micrometre))
                               : "") +
                          "," + regimeName(k) + "\n");
            }
            break;
        case OutputFormat::Json: {
            out.Write("{\"energy_MeV\": " + Shortest(energy) + ", \"note\": " + JsonString(kNote) +
                      ", \"layers\": [");
            for (std::size_t k = 0; k < results->size(); ++k) {
                const calc::LayerResult& r = (*results)[k];
                const std::optional<double> depth = stopDepthUm(k);
                out.Write(
                    std::string(k ? ",\n  " : "\n  ") + "{\"layer\": " + std::to_string(k + 1) +
                    ", \"material\": " + JsonString(layers[k].table->name()) +
                    ", \"title\": " + JsonString(layers[k].table->title()) +
                    ", \"thickness_g_cm2\": " + Shortest(layers[k].massThickness) +
                    ", \"energy_in_MeV\": " + Shortest(r.energyIn) + ", \"energy_out_MeV\": " +
                    Shortest(r.energyOut) + ", \"energy_deposited_MeV\": " + Shortest(r.deposited) +
                    ", \"reached\": " + (r.reached ? "true" : "false") +
                    ", \"stopped\": " + (r.stopped ? "true" : "false") +
                    ", \"stop_depth_g_cm2\": " + (r.stopped ? Shortest(r.stopDepth) : "null") +
                    ", \"stop_depth_um\": " + (depth ? Shortest(*depth) : "null") +
                    SpreadJson(sigmaOut(k), stopSigma(k), layers[k].table->density()) +
                    ", \"straggling_regime\": " +
                    (regime(k) ? JsonString(regimeName(k)) : std::string("null")) + "}");
            }
            out.Write(
                "\n], \"stopped_in_layer\": " +
                (stoppedIn ? std::to_string(*stoppedIn + 1) : std::string("null")) +
                ", \"exit_energy_MeV\": " + Shortest(exitEnergy) +
                (noStraggling.empty() ? "" : ", \"no_straggling\": " + JsonString(noStraggling)) +
                (tailNote.empty() ? "" : ", \"range_straggling_note\": " + JsonString(tailNote)) +
                "}\n");
            break;
        }
        case OutputFormat::Text: {
            std::size_t width = 8;
            for (const calc::Layer& l : layers) width = std::max(width, l.table->title().size());
            width = std::min<std::size_t>(width, 40);
            const std::string e = std::string(c.energyUnit.symbol);
            char line[512];
            std::snprintf(line, sizeof line, "%5s  %-*s  %14s  %12s  %12s  %12s  %12s  %12s  %s\n",
                          "Layer", static_cast<int>(width), "Material", "Thickness",
                          ("E in " + e).c_str(), ("E out " + e).c_str(), ("Sigma " + e).c_str(),
                          ("FWHM " + e).c_str(), ("Deposited " + e).c_str(), "Stops at");
            out.Write(line);
            std::string stopsAt;  // where the ion stops, for the closing sentence
            for (std::size_t k = 0; k < results->size(); ++k) {
                const calc::LayerResult& r = (*results)[k];
                const calc::Table& t = *layers[k].table;
                const calc::Unit unit =
                    c.lengthUnit ? *c.lengthUnit
                    : t.density()
                        ? calc::ReadableLength(std::max(layers[k].massThickness, r.stopDepth) /
                                               *t.density())
                        : calc::units::GramPerCm2;
                const calc::Result<double> thick = calc::FromMassThickness(
                    layers[k].massThickness, unit, t.density(), calc::TableLabel(t));
                if (!thick)
                    return c.line->Fail(ExitRefused,
                                        "layer " + std::to_string(k + 1) + ": " + thick.error());
                std::string stops = r.reached ? "" : "(stopped before)";
                if (r.stopped) {
                    // from the front of this layer, its spread in the same unit
                    stops = LengthText(*calc::FromMassThickness(r.stopDepth, unit, t.density(), ""),
                                       unit);
                    if (const auto spread = stopSigma(k)) {
                        stops += " \u00b1 " + LengthText(*calc::FromMassThickness(*spread, unit,
                                                                                  t.density(), ""),
                                                         unit);
                    }
                    stopsAt = stops + " from the front of layer " + std::to_string(k + 1);
                }
                const std::optional<double> sigma = sigmaOut(k);
                const auto energyText = [&](std::optional<double> mev) {
                    return mev ? FourFigures(calc::FromMeV(*mev, c.energyUnit)) : std::string();
                };
                std::snprintf(
                    line, sizeof line, "%5zu  %-*s  %14s  %12s  %12s  %12s  %12s  %12s  %s\n",
                    k + 1, static_cast<int>(width), t.title().substr(0, width).c_str(),
                    LengthText(*thick, unit).c_str(),
                    FourFigures(calc::FromMeV(r.energyIn, c.energyUnit)).c_str(),
                    FourFigures(calc::FromMeV(r.energyOut, c.energyUnit)).c_str(),
                    energyText(sigma).c_str(),
                    energyText(sigma ? std::optional(*sigma * calc::FwhmPerSigma) : std::nullopt)
                        .c_str(),
                    FourFigures(calc::FromMeV(r.deposited, c.energyUnit)).c_str(), stops.c_str());
                std::string_view row(line);
                while (row.size() > 1 && row[row.size() - 2] == ' ') row.remove_suffix(1);
                out.Write(std::string(row.substr(0, row.size() - 1)) + "\n");
            }
            if (stoppedIn) {
                out.Write("The ion stops " + stopsAt + ".\n");
            } else {
                std::string spread;
                if (const auto sigma =
                        results->empty() ? std::nullopt : sigmaOut(results->size() - 1)) {
                    spread = ", sigma " + FourFigures(calc::FromMeV(*sigma, c.energyUnit)) + " " +
                             e + " (FWHM " +
                             FourFigures(calc::FromMeV(*sigma * calc::FwhmPerSigma, c.energyUnit)) +
                             " " + e + ")";
                }
                out.Write("The ion leaves the stack with " +
                          FourFigures(calc::FromMeV(exitEnergy, c.energyUnit)) + " " + e + spread +
                          ".\n");
            }
            if (!noStraggling.empty()) {
                out.Write("Straggling not computed from " + noStraggling +
                          " (give --composition).\n");
            }
            for (std::size_t k = 0; k < results->size(); ++k) {
                if (const auto r = regime(k); r && r->regime != calc::StragglingRegime::Gaussian)
                    out.Write(calc::RegimeNote(*r, k + 1) + "\n");
            }
            if (stoppedIn && *stoppedIn < straggling.size()) {
                const std::string tail = calc::RangeStragglingTailNote(*layers[*stoppedIn].table,
                                                                       *straggling[*stoppedIn]);
                if (!tail.empty()) out.Write(tail + "\n");
            }
            out.Write(std::string("Method: ") + kNote + ".\n");
            break;
        }
    }
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    return ExitDone;
}

}  // namespace alpharange::tools
