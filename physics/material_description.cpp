// A material as a user describes it.
#include "physics/material_description.h"

#include <cmath>
#include <cstdio>

#include "data/density_line.h"
#include "physics/formula.h"
#include "physics/mean_excitation.h"

namespace alpharange::physics {
namespace {

std::string Shown(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

MaterialResult Refused(std::string message) { return Error{std::move(message)}; }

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
    if (!(std::isfinite(d.density) && d.density > 0)) {
        return Refused("density \"" + Shown(d.density) + "\" must be a number above 0 (g/cm3)");
    }
    if (std::string why = DensityRefusal(d.density); !why.empty()) return Refused(why);
    m.density = d.density;
    m.phase = d.gas ? Phase::Gas : Phase::Condensed;
    std::string source = "given";
    double i = d.meanExcitationEnergy;
    if (d.meanExcitationByRule && std::isnan(i)) {
        const MeanExcitation rule = DefaultMeanExcitationEnergy(m.composition, m.phase);
        i = rule.value;
        source = rule.how;
    }
    if (!(std::isfinite(i) && i >= 10 && i <= 2000)) {
        return Refused("mean excitation energy \"" + Shown(i) +
                       "\" must be a number from 10 to 2000 (eV)");
    }
    m.meanExcitationEnergy = i;
    if (d.title.empty()) return Refused("the title is missing");
    if (d.title.find_first_of("\r\n") != std::string::npos)
        return Refused("the title must be one line");
    m.title = d.title;
    for (char& c : m.title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m.isElement = m.composition.size() == 1;
    return DescribedMaterial{m, source};
}

}  // namespace alpharange::physics
