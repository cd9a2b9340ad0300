/*
 * Reads a layered sample from text and builds it with its stopping tables. Words or lines are
 * split into entries of a material and a thickness, both by way of ParseSampleThickness;
 * MakeSample then finds or computes each material's table and composition, and AddSampleLayer
 * turns them into a layer. Layers point to their tables without owning them, so the Sample also
 * keeps the shared pointers that hold those tables alive. The finished list has to pass
 * CheckSample before it is returned.
 */
#include "ion_beam/sample_text.h"

#include <cctype>
#include <cmath>

#include "calc/composition.h"
#include "calc/layer_list.h"
#include "calc/layer_tables.h"
#include "calc/material_word.h"
#include "calc/message_text.h"
#include "data/read_decimal.h"
#include "ion_beam/formula_table.h"
#include "ion_beam/isotope_choice.h"
#include "ion_beam/stopping_notes.h"
#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text and lives no longer than it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Whether text names 1e15 atoms/cm2: "tfu" or "1e15at/cm2" (letter case and blanks aside; "atoms"
// for "at", "^2" or U+00B2 for the square).
bool IsAtomsUnit(std::string_view text) {
    std::string s;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (IsBlank(c) || c == '^') continue;
        // The raised 2 is two bytes in UTF-8, C2 B2, so the second is skipped along with the
        // first.
        if (c == '\xC2' && k + 1 < text.size() && text[k + 1] == '\xB2') {
            s += '2';
            ++k;
            continue;
        }
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s == "tfu" || s == "1e15at/cm2" || s == "1e15atoms/cm2";
}

// A word that is a unit alone (of a thickness or an areal density), not a number.
bool IsUnitWord(std::string_view word) {
    return IsAtomsUnit(word) || calc::FindUnit(word, calc::QuantityKind::Thickness).ok();
}

bool IsBareNumber(std::string_view word) { return ReadDecimal(word).ok(); }

}  // namespace

std::string_view AtomsPerAreaUnits() { return "tfu or 1e15at/cm2"; }

std::string SampleLayerLabel(std::size_t index, std::string_view material) {
    return "layer " + std::to_string(index + 1) + " (" + calc::Quoted(material) + ")";
}

// Tries the word "substrate" first, then an areal density in atoms, and last the units that
// ParseQuantity knows. The order matters: the atoms units are no thickness units there, so they
// have to be split off before.
calc::Result<SampleThickness> ParseSampleThickness(std::string_view text) {
    const std::string_view s = Trim(text);
    SampleThickness out;
    if (s == "substrate") {
        out.kind = SampleThickness::Kind::Substrate;
        return out;
    }
    // The unit of an areal density: "tfu" joined or not, "1e15at/cm2" after a blank.
    std::size_t split = std::string_view::npos;
    // "500tfu" and "500 tfu" both split before the last three characters. A bare "tfu" is too
    // short to split, as no number would be left.
    if (s.size() > 3 && IsAtomsUnit(s.substr(s.size() - 3))) split = s.size() - 3;
    // The first blank after which everything is a unit ends the number: "500 1e15 at/cm2" splits
    // after 500. The blank is needed because this unit starts with digits, which would run into
    // those of the number.
    for (std::size_t k = 0; k < s.size() && split == std::string_view::npos; ++k)
        if (IsBlank(s[k]) && IsAtomsUnit(s.substr(k + 1))) split = k + 1;
    if (split != std::string_view::npos) {
        const Result<DecimalRead> n = ReadDecimal(Trim(s.substr(0, split)));
        if (!n) return calc::Error{"'" + calc::Quoted(s) + "': " + n.error()};
        // Refuses a value that is not a number as well as a negative one. Zero passes here and is
        // refused by CheckSample once the sample is made.
        if (!(n->value >= 0))
            return calc::Error{"'" + calc::Quoted(s) + "': a value must be at least 0"};
        out.kind = SampleThickness::Kind::AtomsPerArea;
        out.tfu = n->value;
        return out;
    }
    const calc::Result<calc::Quantity> q = calc::ParseQuantity(s, calc::QuantityKind::Thickness);
    if (!q) {
        std::string why = q.error();
        // ParseQuantity knows nothing of atoms per area, so the hint is added here. It depends on
        // the wording of that message: if the text changes, the hint silently disappears.
        if (why.find("unknown thickness unit") != std::string::npos)
            why += "; or an areal density in " + std::string(AtomsPerAreaUnits());
        return calc::Error{why};
    }
    out.quantity = *q;
    return out;
}

// Takes two words a layer, or three where number and unit are typed apart: "gold 100 nm si
// substrate" is read as gold with "100 nm", then si with "substrate".
calc::Result<std::vector<SampleEntry>> ParseSampleWords(std::span<const std::string> words) {
    if (words.empty())
        return calc::Error{"no layers: give MATERIAL THICKNESS pairs, e.g. gold 100nm si substrate",
                           ErrorClass::Usage};
    std::vector<SampleEntry> layers;
    for (std::size_t k = 0; k < words.size();) {
        const std::string where = "layer " + std::to_string(layers.size() + 1) + ": ";
        if (words[k].empty())
            return calc::Error{where + "the material name is empty", ErrorClass::Usage};
        if (k + 1 == words.size())
            return calc::Error{where + "'" + calc::Quoted(words[k]) +
                                   "' has no thickness (give MATERIAL THICKNESS pairs)",
                               ErrorClass::Usage};
        std::string thickness = words[k + 1];
        std::size_t used = 2;
        // Both tests are needed: a word after the thickness normally is the next material, and it
        // is taken as a unit only if it is one and the word before it is a number without unit.
        if (k + 2 < words.size() && IsBareNumber(thickness) && IsUnitWord(words[k + 2])) {
            thickness += " " + words[k + 2];
            used = 3;
        }
        calc::Result<SampleThickness> t = ParseSampleThickness(thickness);
        if (!t) return calc::Error{where + t.error(), ErrorClass::Usage};
        layers.push_back(SampleEntry{words[k], *t});
        k += used;
    }
    return layers;
}

// Splits from the right, because a material's name may contain blanks while the thickness is the
// last word, or the last two.
calc::Result<SampleEntry> ParseSampleLine(std::string_view line) {
    const std::string_view text = Trim(line);
    if (text.empty())
        return calc::Error{"an empty line: give MATERIAL THICKNESS, e.g. gold 100nm",
                           ErrorClass::Usage};
    // The index at which the last word of s starts; 0 if s is a single word.
    const auto lastWord = [](std::string_view s) {
        std::size_t k = s.size();
        while (k > 0 && !IsBlank(s[k - 1])) --k;
        return k;
    };
    std::size_t split = lastWord(text);
    // In "stainless steel 100 nm" the last word is a unit and the one before it a number, so the
    // split moves back to index 16, where "100" starts. An index into before also holds in text,
    // since text starts without a blank and before is its beginning.
    if (split > 0 && IsUnitWord(text.substr(split))) {
        const std::string_view before = Trim(text.substr(0, split));
        const std::size_t number = lastWord(before);
        if (IsBareNumber(before.substr(number))) split = number;
    }
    const std::string_view material = Trim(text.substr(0, split));
    // A single word, or a number and its unit alone, puts the split at 0 and leaves no material.
    if (material.empty())
        return calc::Error{"'" + calc::Quoted(text) +
                               "' has no material or no thickness (give MATERIAL THICKNESS)",
                           ErrorClass::Usage};
    calc::Result<SampleThickness> t = ParseSampleThickness(text.substr(split));
    if (!t) return calc::Error{t.error(), ErrorClass::Usage};
    return SampleEntry{std::string(material), *t};
}

calc::Result<std::vector<SampleEntry>> ParseSampleLines(std::string_view text) {
    std::vector<SampleEntry> layers;
    std::size_t start = 0;
    // number counts the skipped lines too, so that a refusal names the line as the user sees it.
    // At the last line end is text.size(), and start then passes it and ends the loop.
    for (int number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Lines that end in CR LF leave the CR behind, which Trim does not count as a blank.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (calc::IsLayerRemark(line)) continue;
        calc::Result<SampleEntry> entry = ParseSampleLine(line);
        if (!entry)
            return calc::Error{"line " + std::to_string(number) + ": " + entry.error(),
                               ErrorClass::Usage};
        layers.push_back(*entry);
    }
    if (layers.empty())
        return calc::Error{"no layers (one MATERIAL THICKNESS a line)", ErrorClass::Usage};
    return layers;
}

// Builds one layer and appends it as the last step, so a refusal leaves the sample's layers and
// tables as they were. notes may be null, in which case remarks are dropped.
calc::Result<void> AddSampleLayer(calc::Workspace& tables, const LayerSource& source,
                                  const SampleThickness& thickness, std::vector<std::string>* notes,
                                  Sample& sample) {
    // The number of layers so far is the index this one will have.
    const std::string label = SampleLayerLabel(sample.layers.size(), source.label);
    const calc::Table& table = source.table->table;
    SampleLayer layer;
    layer.name = source.name;
    layer.table = &table;
    layer.elements = ElementsFromWeights(source.weights);
    // A fixed isotope replaces the natural ones of its element; the atom fractions stay. An
    // isotope whose element the layer lacks is refused, as it would otherwise be ignored without a
    // word.
    for (const Isotope& fixed : source.isotopes) {
        bool found = false;
        for (LayerElement& e : layer.elements) {
            if (e.z != fixed.z) continue;
            e.isotopes = IsotopesOf(e.z, source.isotopes);
            found = true;
        }
        if (!found)
            return calc::Error{label + ": " + IsotopeName(fixed) +
                                   " is fixed, but the layer has no " +
                                   std::string(physics::Element(fixed.z).symbol),
                               ErrorClass::Usage};
    }
    calc::Result<const calc::Straggling*> straggling = tables.StragglingOf(table);
    // Bragg's rule swaps both the stopping and the straggling for those computed from the
    // elements. The shared pointer is stored first because layer.table points into what it owns.
    // The reference table still means the material's own table, whose density the thickness below
    // needs.
    if (sample.stopping == StoppingRule::Bragg) {
        const calc::Result<std::shared_ptr<const BraggTable>> bragg =
            BraggTableOf(tables, table, source.weights, source.composition);
        if (!bragg) return calc::Error{label + ": Bragg's rule: " + bragg.error()};
        sample.braggTables.push_back(*bragg);
        layer.table = &(*bragg)->table;
        const calc::Result<calc::Straggling>& s = (*bragg)->straggling.Of((*bragg)->table);
        straggling = s ? calc::Result<const calc::Straggling*>(&*s)
                       : calc::Result<const calc::Straggling*>(calc::Error{s.error()});
    }
    if (notes) {
        for (std::string& n : EstimatedStoppingNotes(label, *layer.table, layer.elements))
            notes->push_back(std::move(n));
    }
    // Missing straggling does not stop the layer: its pointer stays null, it adds none to the
    // spectrum, and a note gives the reason.
    if (straggling) {
        layer.straggling = *straggling;
    } else if (notes) {
        notes->push_back(label + " adds no straggling: " + straggling.error());
    }
    switch (thickness.kind) {
        case SampleThickness::Kind::Substrate:
            layer.substrate = true;
            break;
        case SampleThickness::Kind::AtomsPerArea:
            layer.arealDensityTfu = thickness.tfu;
            break;
        case SampleThickness::Kind::Quantity: {
            const calc::Quantity& q = thickness.quantity;
            // Only a length needs a density to become a mass per area. It is tested here, ahead of
            // the conversion, so that the refusal can show how to give one.
            if (q.unit.dimension == calc::Dimension::Length && !table.density()) {
                return calc::Error{
                    label + ": " +
                    calc::NoDensityMessage(
                        calc::TableLabel(table), q.unit,
                        "give one as " + calc::Quoted(source.densityName) + "@G_CM3")};
            }
            const calc::Result<double> mass =
                calc::ToMassThickness(q, table.density(), calc::TableLabel(table));
            if (!mass) return calc::Error{label + ": " + mass.error()};
            // Mass per area over the mass per area of one unit gives the number of units: 100 nm
            // of gold at 19.3 g/cm3 is 1.93e-4 g/cm2, and over 3.27e-7 about 590.
            layer.arealDensityTfu = *mass / TfuToMassThickness(1, layer.MeanAtomMassU());
            break;
        }
    }
    // Keeps the loaded table alive for as long as the sample, since the layer holds only a pointer
    // into it.
    sample.tables.push_back(source.table);
    sample.layers.push_back(std::move(layer));
    return {};
}

// For each entry takes the isotopes off the material, finds its table, settles its composition and
// hands the lot to AddSampleLayer. The first layer refused ends the work.
calc::Result<Sample> MakeSample(calc::Workspace& tables, const std::vector<SampleEntry>& entries,
                                std::vector<std::string>* notes, StoppingRule stopping) {
    Sample sample;
    sample.stopping = stopping;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const SampleEntry& entry = entries[k];
        const std::string label = SampleLayerLabel(k, entry.material);
        const calc::Result<IsotopeChoice> choice = SplitIsotopes(entry.material);
        if (!choice) return calc::Error{label + ": " + choice.error(), ErrorClass::Usage};
        // Tells at which stage LayerTable gave up. Only a failure to find the table leads on to
        // the formula, and it also decides the class of the error: a name not found is a usage
        // error, any other failure a refusal.
        calc::OpenStep step = calc::OpenStep::Find;
        calc::Result<std::shared_ptr<const calc::LoadedTable>> held =
            calc::LayerTable(tables, choice->material, &step);
        // No table of that name: a formula with its density is computed by the model.
        if (!held && step == calc::OpenStep::Find) {
            const calc::MaterialWord word = calc::SplitMaterialDensity(choice->material);
            if (word.error.empty() && word.density) {
                // An empty result means that the word is no formula, and the first error stands. A
                // formula whose table could not be made replaces that error and counts as a
                // refusal, hence the change of step.
                if (auto made = FormulaTable(tables, word.name, *word.density)) {
                    held = std::move(*made);
                    if (!held) step = calc::OpenStep::Read;
                }
            } else if (word.error.empty() && ReadsAsFormula(word.name)) {
                return calc::Error{
                    label + ": " + held.error() +
                        "; as a formula, give its density: " + calc::Quoted(word.name) + "@G_CM3",
                    ErrorClass::Usage};
            }
        }
        if (!held)
            return calc::Error{label + ": " + held.error(), step == calc::OpenStep::Find
                                                                ? ErrorClass::Usage
                                                                : ErrorClass::Refused};
        const calc::Table& table = (*held)->table;
        const std::optional<std::string>& given = tables.Composition();
        // A composition in the table's own header goes before the one given by the user, which
        // serves only tables that state none.
        const bool stated = calc::CompositionFromHeader(table.value()).has_value();
        calc::Result<std::vector<physics::Constituent>> weights = calc::MaterialComposition(
            table, stated || !given ? std::nullopt : std::optional<std::string_view>(*given));
        if (!weights)
            return calc::Error{label + ": " + weights.error() +
                               (stated || given ? "" : " (give it with --composition)")};
        LayerSource source;
        source.table = std::move(held).value();
        source.weights = std::move(weights).value();
        // Passed on only if it was used, so that Bragg's rule works from the same composition as
        // the layer.
        if (!stated && given) source.composition = given;
        source.isotopes = choice->isotopes;
        source.label = entry.material;
        source.densityName = calc::SplitMaterialDensity(choice->material).name;
        // The layer's name drops the density but keeps the isotope part, which is whatever follows
        // the material in the entry. This relies on choice->material being the beginning of
        // entry.material.
        source.name = source.densityName + entry.material.substr(choice->material.size());
        if (calc::Result<void> ok = AddSampleLayer(tables, source, entry.thickness, notes, sample);
            !ok)
            return ok.failure();
    }
    // Some rules concern the whole list, such as a substrate being last, and can be tested only
    // when all layers are in.
    if (const calc::Result<void> ok = CheckSample(sample.layers); !ok) return ok.failure();
    return sample;
}

}  // namespace alpharange::ion_beam
