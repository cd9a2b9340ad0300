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
#include "tools/calc_subcommands.h"
#include "tools/layer_file.h"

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
    const std::optional<double> rho = ReadNumber(word.substr(at + 1));
    if (!rho) return {word, std::nullopt, ""};  // an "@" in a name or a path
    if (!(*rho > 0) || !std::isfinite(*rho)) {
        return {
            word, std::nullopt,
            "'" + calc::Quoted(word) + "': after '@' give the density in g/cm3, e.g. air@0.0009"};
    }
    return {word.substr(0, at), rho, ""};
}

// A length for people: the unit of nm, um, mm, cm and m that gives a number from 1 to 1000 (cm up
// to 1 m).
calc::Unit AutoLength(double cm) {
    const char* symbol = cm < 1e-4 ? "nm" : cm < 0.1 ? "um" : cm < 1 ? "mm" : cm < 100 ? "cm" : "m";
    return *calc::FindUnit(symbol, calc::QuantityKind::Thickness);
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

}  // namespace

int RunThrough(CalcContext& c, const std::vector<std::string>& words) {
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
        const CalcContext::Loaded loaded = c.Load(m.name, m.density);
        if (!loaded.table) return c.line->Fail(loaded.code, where + loaded.error);
        const calc::Result<calc::Layer> layer =
            calc::MakeLayer(*loaded.table, (*asked)[k].thickness);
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
        const CalcContext::StragglingFound s = c.StragglingOf(*l.table);
        if (!s.straggling) {
            noStraggling = "layer " + std::to_string(straggling.size() + 1) + " on: " + s.why;
            break;
        }
        straggling.push_back(s.straggling);
    }
    const std::vector<calc::LayerSpread> spreads = calc::StackSpread(*results, straggling);
    // The exit energy's spread of layer k (MeV), when known.
    const auto sigmaOut = [&](std::size_t k) -> std::optional<double> {
        const calc::LayerResult& r = (*results)[k];
        if (k >= straggling.size() || !r.reached || r.stopped) return std::nullopt;
        return spreads[k].energyOutSigma;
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

    Output out;
    switch (c.format) {
        case OutputFormat::Csv:
            out.Write(
                "layer,material,thickness_g_cm2,energy_in_MeV,energy_out_MeV,"
                "energy_deposited_MeV,stopped,stop_depth_um,energy_out_sigma_MeV,"
                "stop_depth_sigma_um\n");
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
                          "\n");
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
                    SpreadJson(sigmaOut(k), stopSigma(k), layers[k].table->density()) + "}");
            }
            out.Write(
                "\n], \"stopped_in_layer\": " +
                (stoppedIn ? std::to_string(*stoppedIn + 1) : std::string("null")) +
                ", \"exit_energy_MeV\": " + Shortest(exitEnergy) +
                (noStraggling.empty() ? "" : ", \"no_straggling\": " + JsonString(noStraggling)) +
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
            for (std::size_t k = 0; k < results->size(); ++k) {
                const calc::LayerResult& r = (*results)[k];
                const calc::Table& t = *layers[k].table;
                const calc::Unit unit =
                    c.lengthUnit ? *c.lengthUnit
                    : t.density()
                        ? AutoLength(std::max(layers[k].massThickness, r.stopDepth) / *t.density())
                        : calc::units::GramPerCm2;
                const calc::Result<double> thick = calc::FromMassThickness(
                    layers[k].massThickness, unit, t.density(), calc::TableLabel(t));
                if (!thick)
                    return c.line->Fail(ExitRefused,
                                        "layer " + std::to_string(k + 1) + ": " + thick.error());
                std::string stops = r.reached ? "" : "(stopped before)";
                if (r.stopped) {
                    stops =
                        FourFigures(*calc::FromMassThickness(r.stopDepth, unit, t.density(), "")) +
                        " " + std::string(unit.symbol);
                    if (const auto spread = stopSigma(k)) {
                        stops += " +/- " + FourFigures(*calc::FromMassThickness(*spread, unit,
                                                                                t.density(), ""));
                    }
                }
                const std::optional<double> sigma = sigmaOut(k);
                const auto energyText = [&](std::optional<double> mev) {
                    return mev ? FourFigures(calc::FromMeV(*mev, c.energyUnit)) : std::string();
                };
                std::snprintf(
                    line, sizeof line, "%5zu  %-*s  %14s  %12s  %12s  %12s  %12s  %12s  %s\n",
                    k + 1, static_cast<int>(width), t.title().substr(0, width).c_str(),
                    (FourFigures(*thick) + " " + std::string(unit.symbol)).c_str(),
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
                out.Write("The ion stops in layer " + std::to_string(*stoppedIn + 1) + ".\n");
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
            out.Write(std::string("Method: ") + kNote + ".\n");
            break;
        }
    }
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    return ExitDone;
}

}  // namespace alpharange::tools
