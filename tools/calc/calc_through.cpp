// alpharange-calc through: an ion through a stack of layers, one line a layer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calc/answer_notes.h"
#include "calc/composition.h"
#include "calc/layer_tables.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/stack_csv.h"
#include "calc/stack_evaluation.h"
#include "tools/calc/calc_subcommands.h"
#include "tools/common/layer_source.h"

namespace alpharange::tools {
namespace {

// A length for people with its unit: four figures, "0" for nothing ("0 um").
std::string LengthText(double value, const calc::Unit& unit) {
    return calc::ValueText(value, unit);
}

// The text notes of the layers whose spread is outside the Gaussian's range: the first few in
// full, the rest counted, so that a long stack of thin layers does not fill the memory with them.
class RegimeNotes {
  public:
    void Add(const calc::RegimeCheck& check, std::size_t layerNumber) {
        if (check.regime == calc::StragglingRegime::Gaussian) return;
        if (notes_.size() < kShown) {
            notes_.push_back(calc::RegimeNote(check, layerNumber));
        } else {
            ++more_;
        }
    }
    std::string Text() const {
        std::string text;
        for (const std::string& n : notes_) text += WrappedText(n);
        if (more_ > 0) {
            text += "... and " + std::to_string(more_) + " more layer" + (more_ == 1 ? "" : "s") +
                    " outside the Gaussian's range (the CSV and JSON name each).\n";
        }
        return text;
    }

  private:
    static constexpr std::size_t kShown = 20;
    std::vector<std::string> notes_;
    std::size_t more_ = 0;
};

// A refusal and its exit code.
struct Refusal {
    std::string message;
    int code = ExitDone;
};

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

    // The stack is passed a block of layers at a time: the tables of a block are loaded, its
    // layers passed and its rows formatted, then written. A stack from the command line is one
    // block, checked whole before anything is written; from a file, a refusal ends the stack
    // after the rows of the layers before it (and closes the JSON).
    LayerSource source;
    if (const std::string error = layerFile ? source.FromFile(*layerFile) : source.FromWords(words);
        !error.empty())
        return c.line->Fail(ExitUsage, error);

    Output out;
    std::string text;       // rows formatted, not yet written
    bool any = false;       // a row has been formatted
    std::size_t width = 8;  // of the text output's material column
    calc::StackEvaluation evaluation(energy);
    std::string withoutComposition;  // the table that --composition serves, once one is met
    const calc::Table* withoutCompositionTable = nullptr;
    std::string stopsAt;  // where the ion stops, for the closing sentence
    RegimeNotes regimeNotes;
    Refusal refusal;

    // The header, before the first row.
    const auto header = [&] {
        switch (c.format) {
            case OutputFormat::Csv:
                text += calc::StackCsvHeader;
                break;
            case OutputFormat::Json:
                text += "{\"energy_MeV\": " + JsonNumber(energy) +
                        ", \"note\": " + JsonString(calc::StackMethod) + ", \"layers\": [";
                break;
            case OutputFormat::Text: {
                const std::string e = std::string(c.energyUnit.symbol);
                char line[512];
                std::snprintf(line, sizeof line, "%5s  %s %9s %9s %9s %9s %9s %13s  %s\n", "Layer",
                              TerminalColumn("Material", width).c_str(), "Thickness",
                              ("E in " + e).c_str(), ("E out " + e).c_str(), ("Sigma " + e).c_str(),
                              ("FWHM " + e).c_str(), ("Deposited " + e).c_str(), "Stops at");
                text += line;
                break;
            }
        }
    };

    // A table's title and path as the format writes them, made once per table (a long stack
    // names few tables many times).
    std::unordered_map<const calc::Table*, std::string> named;
    const auto material = [&](const calc::Table& t) -> const std::string& {
        const auto [it, fresh] = named.try_emplace(&t);
        if (fresh) {
            switch (c.format) {
                case OutputFormat::Csv:
                    it->second = calc::StackCsvMaterial(t);
                    break;
                case OutputFormat::Json:
                    it->second = ", \"material\": " + JsonString(t.title()) +
                                 ", \"file\": " + JsonString(t.name());
                    break;
                case OutputFormat::Text:
                    it->second = TerminalColumn(t.title(), width);
                    break;
            }
        }
        return it->second;
    };

    // The row of a layer; a refusal when one of its numbers is not finite.
    const auto row = [&](const calc::LayerOutcome& o) -> Refusal {
        const calc::Layer& layer = o.layer;
        const calc::LayerResult& r = o.pass;
        const std::optional<double>& sigma = o.energyOutSigma;
        const std::optional<double>& stop = o.stopDepthSigma;
        const calc::Table& t = *layer.table;
        const std::optional<double> rho = t.density();
        const std::optional<double>& depth = o.stopDepthUm;
        const std::optional<double>& stopUm = o.stopDepthSigmaUm;
        const std::optional<double> fwhm =
            sigma ? std::optional(*sigma * calc::FwhmPerSigma) : std::nullopt;
        const auto where = [&] { return "layer " + std::to_string(o.number); };
        // every number of the row finite, or the row refused
        const std::pair<const char*, std::optional<double>> numbers[] = {
            {"thickness_g_cm2", layer.massThickness}, {"energy_in_MeV", r.energyIn},
            {"energy_out_MeV", r.energyOut},          {"energy_deposited_MeV", r.deposited},
            {"stop_depth_g_cm2", r.stopDepth},        {"stop_depth_um", depth},
            {"energy_out_sigma_MeV", sigma},          {"energy_out_fwhm_MeV", fwhm},
            {"stop_depth_sigma_g_cm2", stop},         {"stop_depth_sigma_um", stopUm}};
        for (const auto& [what, v] : numbers) {
            if (v && !std::isfinite(*v)) return {NotFinite(*v, what, where()), ExitRefused};
        }
        const std::string regimeName =
            o.regime ? std::string(calc::RegimeName(o.regime->regime)) : std::string();
        const auto field = [](std::optional<double> v) { return v ? Shortest(*v) : "null"; };
        switch (c.format) {
            case OutputFormat::Csv:
                text += calc::StackCsvRow(o, material(t));
                break;
            case OutputFormat::Json:
                text +=
                    std::string(o.number > 1 ? ",\n  " : "\n  ") +
                    "{\"layer\": " + std::to_string(o.number) + material(t) +
                    ", \"thickness_g_cm2\": " + JsonNumber(layer.massThickness) +
                    ", \"energy_in_MeV\": " + JsonNumber(r.energyIn) +
                    ", \"energy_out_MeV\": " + JsonNumber(r.energyOut) +
                    ", \"energy_deposited_MeV\": " + JsonNumber(r.deposited) +
                    ", \"reached\": " + (r.reached ? "true" : "false") +
                    ", \"stopped\": " + (r.stopped ? "true" : "false") +
                    ", \"stop_depth_g_cm2\": " + (r.stopped ? JsonNumber(r.stopDepth) : "null") +
                    ", \"stop_depth_um\": " + (depth ? JsonNumber(*depth) : "null") +
                    ", \"energy_out_sigma_MeV\": " + field(sigma) +
                    ", \"energy_out_fwhm_MeV\": " + field(fwhm) +
                    ", \"stop_depth_sigma_g_cm2\": " + field(stop) +
                    ", \"stop_depth_sigma_um\": " + field(stopUm) + ", \"straggling_regime\": " +
                    (o.regime ? JsonString(regimeName) : std::string("null")) + "}";
                break;
            case OutputFormat::Text: {
                const calc::Unit unit =
                    c.lengthUnit ? *c.lengthUnit
                    : rho ? calc::ReadableLength(std::max(layer.massThickness, r.stopDepth) / *rho)
                          : calc::units::GramPerCm2;
                const calc::Result<double> thick =
                    calc::FromMassThickness(layer.massThickness, unit, rho, "");
                if (!thick) {
                    return {where() + ": " +
                                calc::FromMassThickness(layer.massThickness, unit, rho,
                                                        calc::TableLabel(t), t.densityNote())
                                    .error(),
                            ExitRefused};
                }
                std::string stops = r.reached ? "" : "(stopped before)";
                std::string bad;
                if (!std::isfinite(*thick)) bad = NotFinite(*thick, "the thickness", where());
                if (r.stopped) {
                    const double shown = *calc::FromMassThickness(r.stopDepth, unit, rho, "");
                    if (bad.empty() && !std::isfinite(shown))
                        bad = NotFinite(shown, "the stop depth", where());
                    // from the front of this layer; the closing sentence adds its spread, in the
                    // same unit
                    stops = LengthText(shown, unit);
                    stopsAt = stops;
                    if (stop) {
                        const double spreadShown = *calc::FromMassThickness(*stop, unit, rho, "");
                        if (bad.empty() && !std::isfinite(spreadShown))
                            bad = NotFinite(spreadShown, "its spread", where());
                        stopsAt += " \u00b1 " + LengthText(spreadShown, unit);
                    }
                }
                const double shownEnergies[] = {calc::FromMeV(r.energyIn, c.energyUnit),
                                                calc::FromMeV(r.energyOut, c.energyUnit),
                                                calc::FromMeV(r.deposited, c.energyUnit),
                                                fwhm ? calc::FromMeV(*fwhm, c.energyUnit) : 0.0};
                for (const double v : shownEnergies) {
                    if (bad.empty() && !std::isfinite(v)) bad = NotFinite(v, "an energy", where());
                }
                if (!bad.empty()) return {std::move(bad), ExitRefused};
                const auto energyText = [&](std::optional<double> mev) {
                    return mev ? FourFigures(calc::FromMeV(*mev, c.energyUnit)) : std::string();
                };
                char line[512];
                std::snprintf(line, sizeof line, "%5zu  %s %9s %9s %9s %9s %9s %13s  %s\n",
                              o.number, material(t).c_str(), LengthText(*thick, unit).c_str(),
                              FourFigures(calc::FromMeV(r.energyIn, c.energyUnit)).c_str(),
                              FourFigures(calc::FromMeV(r.energyOut, c.energyUnit)).c_str(),
                              energyText(sigma).c_str(), energyText(fwhm).c_str(),
                              FourFigures(calc::FromMeV(r.deposited, c.energyUnit)).c_str(),
                              stops.c_str());
                std::string_view shown(line);
                while (shown.size() > 1 && shown[shown.size() - 2] == ' ') shown.remove_suffix(1);
                text += std::string(shown.substr(0, shown.size() - 1)) + "\n";
                break;
            }
        }
        return {};
    };

    std::vector<calc::LayerEntry> asked;
    std::vector<calc::Layer> layers;
    layers.reserve(LayerSource::BlockSize);
    for (;;) {
        std::string readRefusal;
        source.Next(asked, readRefusal);
        if (asked.empty() && readRefusal.empty()) break;
        // Each density a layer names is a table of its own: a long stack of many densities is
        // kept from holding them all.
        if (c.Tables().LoadedCount() > 64) {
            c.Tables().ForgetLoaded();
            withoutCompositionTable = nullptr;
            named.clear();
        }
        layers.clear();
        const std::size_t before = evaluation.Summary().layers;
        for (std::size_t j = 0; j < asked.size() && refusal.message.empty(); ++j) {
            const auto where = [&] { return "layer " + std::to_string(before + j + 1) + ": "; };
            bool found = false;
            const calc::Result<calc::Layer> layer = calc::LayerOf(c.Tables(), asked[j], &found);
            if (!layer) {
                refusal = {where() + layer.error(), found ? ExitRefused : ExitUsage};
                break;
            }
            // One --composition serves the one table that states none.
            const calc::Table& t = *layer->table;
            if (c.composition && &t != withoutCompositionTable &&
                !calc::CompositionFromHeader(t.value())) {
                if (withoutComposition.empty()) withoutComposition = calc::TableLabel(t);
                if (withoutComposition != calc::TableLabel(t)) {
                    refusal = {"--composition: " + withoutComposition + " and " +
                                   calc::TableLabel(t) +
                                   " both state no composition on line 3, and one --composition "
                                   "cannot serve both",
                               ExitUsage};
                    break;
                }
                withoutCompositionTable = &t;
            }
            layers.push_back(*layer);
        }
        if (refusal.message.empty() && !readRefusal.empty()) refusal = {readRefusal, ExitUsage};
        if (before == 0 && c.format == OutputFormat::Text) {
            for (const calc::Layer& l : layers)
                width = std::max(width, TerminalWidth(l.table->title()));
            width = std::min<std::size_t>(width, 18);  // so that a row fits TextWidth
        }
        for (const calc::Layer& layer : layers) {
            const calc::Result<calc::LayerOutcome> o =
                evaluation.Next(layer, &c.StragglingCacheOf(*layer.table));
            if (!o) {
                refusal = {o.error(), ExitRefused};
                break;
            }
            if (!any) header();
            any = true;
            if (Refusal bad = row(*o); !bad.message.empty()) {
                refusal = std::move(bad);
                break;
            }
            if (o->regime) regimeNotes.Add(*o->regime, o->number);
        }
        if (!refusal.message.empty()) break;
        if (source.IsFile()) {
            out.Write(text);
            text.clear();
        }
    }
    const calc::StackSummary& summary = evaluation.Summary();
    const std::string noStraggling = calc::NoStragglingFrom(summary);

    if (!refusal.message.empty()) {
        // From the command line nothing is written; from a file the rows before the refusal are,
        // and the JSON is closed.
        if (source.IsFile() && any) {
            out.Write(text);
            if (c.format == OutputFormat::Json)
                out.Write("\n], \"error\": " + JsonString(refusal.message) + "}\n");
            out.Flush();
        }
        return c.line->Fail(refusal.code, refusal.message);
    }

    switch (c.format) {
        case OutputFormat::Csv:
            break;
        case OutputFormat::Json:
            text +=
                "\n], \"stopped_in_layer\": " +
                (summary.stopsIn ? std::to_string(*summary.stopsIn) : std::string("null")) +
                ", \"exit_energy_MeV\": " + JsonNumber(summary.exitEnergy) +
                (noStraggling.empty() ? "" : ", \"no_straggling\": " + JsonString(noStraggling)) +
                (summary.rangeTailNote.empty()
                     ? ""
                     : ", \"range_straggling_note\": " + JsonString(summary.rangeTailNote)) +
                "}\n";
            break;
        case OutputFormat::Text: {
            text += WrappedText(calc::StackEndSentence(summary, stopsAt, c.energyUnit));
            if (!noStraggling.empty()) {
                text += WrappedText(
                    TerminalText(calc::NoStackStragglingSentence(summary, "give --composition")));
            }
            text += regimeNotes.Text();
            if (!summary.rangeTailNote.empty()) text += WrappedText(summary.rangeTailNote);
            text += WrappedText(calc::StackMethodSentence());
            break;
        }
    }
    out.Write(text);
    if (!out.Flush()) return c.line->Fail(ExitRefused, "cannot write the output");
    return ExitDone;
}

}  // namespace alpharange::tools
