// A material as a user describes it.
#include "physics/material_description.h"

#include <cmath>
#include <string_view>

#include "data/density_line.h"
#include "data/number_format.h"
#include "data/quoted_text.h"
#include "data/read_decimal.h"
#include "data/text_decoding.h"
#include "physics/formula.h"
#include "physics/mean_excitation.h"

namespace alpharange::physics {
namespace {

// What each number must be, the same words whether it was typed or passed as a number.
constexpr std::string_view kDensityRule = "must be a number above 0 (g/cm3)";
constexpr std::string_view kMeanExcitationRule = "must be a number from 10 to 2000 (eV)";

MaterialResult Refused(std::string message) { return Error{std::move(message)}; }

// The number a field names (density, mean excitation energy) typed as text: a piece of advice
// (hexadecimal, a decimal comma) after a colon, else the field's own rule.
Result<double> TypedNumber(const std::string& text, std::string_view field, std::string_view rule) {
    const Result<DecimalRead> read = ReadDecimal(text);
    if (read) return read->value;
    const std::string advice = NumberRefusal(read.error(), "");
    return Error{std::string(field) + " \"" + QuotedText(text) + "\"" +
                 (advice.empty() ? " " + std::string(rule) : ": " + advice)};
}

}  // namespace

MaterialResult MaterialFromDescription(const MaterialDescription& d) {
    if (d.formula.empty() == d.fractions.empty()) {
        return Refused("give either a formula or weight fractions");
    }
    const CompositionResult composition =
        d.formula.empty() ? ParseWeightFractions(d.fractions) : ParseFormula(d.formula);
    if (!composition) {
        // the parsers quote what was typed: kept to one line
        std::string message = composition.error();
        for (char& c : message) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        }
        return Refused(message);
    }
    Material m;
    m.composition = *composition;
    if (!d.density) return Refused("the density is missing (g/cm3)");
    const double density = *d.density;
    if (!(std::isfinite(density) && density > 0)) {
        return Refused("density \"" + FormatShown(density) + "\" " + std::string(kDensityRule));
    }
    if (std::string why = DensityRefusal(density); !why.empty()) return Refused(why);
    m.density = density;
    m.phase = d.gas ? Phase::Gas : Phase::Condensed;
    std::string source = "given";
    double i = 0;
    if (d.meanExcitationEnergy) {
        i = *d.meanExcitationEnergy;
    } else {
        const MeanExcitation rule = DefaultMeanExcitationEnergy(m.composition, m.phase);
        i = rule.value;
        source = rule.how;
    }
    if (!(std::isfinite(i) && i >= 10 && i <= 2000)) {
        return Refused("mean excitation energy \"" + FormatShown(i) + "\" " +
                       std::string(kMeanExcitationRule));
    }
    m.meanExcitationEnergy = i;
    if (d.title.empty()) return Refused("the title is missing");
    if (d.title.find_first_of("\r\n") != std::string::npos)
        return Refused("the title must be one line");
    // a table's reader decodes what is not UTF-8 as Latin-1, and a file named after the title
    // must be a name every front end can read back
    if (DecodeText(d.title) != d.title) return Refused("the title is not valid UTF-8");
    m.title = d.title;
    for (char& c : m.title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m.isElement = m.composition.size() == 1;
    return DescribedMaterial{m, source};
}

Result<MaterialDescription> DescriptionFromText(const TypedMaterial& typed) {
    MaterialDescription d;
    d.formula = typed.formula;
    d.fractions = typed.fractions;
    if (!typed.density.empty()) {
        const Result<double> rho = TypedNumber(typed.density, "density", kDensityRule);
        if (!rho) return rho.failure();
        d.density = *rho;
    }
    if (!typed.meanExcitationEnergy.empty()) {
        const Result<double> i =
            TypedNumber(typed.meanExcitationEnergy, "mean excitation energy", kMeanExcitationRule);
        if (!i) return i.failure();
        d.meanExcitationEnergy = *i;
    }
    d.gas = typed.gas;
    d.title = typed.title;
    return d;
}

}  // namespace alpharange::physics
