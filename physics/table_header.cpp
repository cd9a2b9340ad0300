// The header of a material's table file.
#include "physics/table_header.h"

#include <cstdio>

#include "physics/compound_correction.h"
#include "physics/electronic_model.h"
#include "physics/element_estimate.h"
#include "physics/elements.h"

namespace alpharange::physics {

TableHeader HeaderFor(const Material& m, std::string_view method) {
    TableHeader h;
    h.method = method;
    h.title = m.title;
    for (const auto& c : m.composition) {
        char weight[32];
        std::snprintf(weight, sizeof weight, "%.6f", c.weight);
        h.composition += ' ';
        h.composition += Element(c.z).symbol;
        h.composition += ' ';
        h.composition += weight;
    }
    h.density = m.density;
    h.meanExcitationEnergy = m.meanExcitationEnergy;
    h.gas = m.phase == Phase::Gas;
    return h;
}

std::string MethodNote(bool ownFit, Phase phase) {
    if (ownFit) {
        return "a compact fit of the published table of this material (Bethe stopping for z=2 "
               "with shell, Barkas, Bloch and density-effect corrections and a residual series, "
               "a low-energy series below); universal-potential nuclear stopping; CSDA range; "
               "Lewis projected range";
    }
    return std::string(
               "from the composition: Bragg sum of the element curves with a binding and phase "
               "correction (") +
           (phase == Phase::Gas ? "gas" : "condensed") +
           "), Bethe with this material's mean excitation energy above 4 MeV; "
           "universal-potential nuclear stopping; CSDA range; Lewis projected range";
}

namespace {

bool IsEstimated(const Material& m) {
    return m.composition.size() == 1 &&
           ElementCurveOrigin(m.composition[0].z).starts_with(EstimatedOrigin);
}

std::string BandsText(std::span<const ExpectedBandError> bands, std::string text) {
    const auto list = [&](bool csda) {
        std::string s;
        for (const auto& b : bands) {
            char cell[96];
            std::snprintf(cell, sizeof cell, "%s %g-%g MeV %.1f/%.1f %%", s.empty() ? "" : ",",
                          b.lower, b.upper, 100 * (csda ? b.csdaMedian : b.totalMedian),
                          100 * (csda ? b.csdaLargest : b.totalLargest));
            s += cell;
        }
        return s;
    };
    return text + ":" + list(false) + "; of CSDA range:" + list(true);
}

}  // namespace

std::string MethodNoteFor(const Material& m) {
    if (m.composition.size() != 1) return MethodNote(false, m.phase);
    const int z = m.composition[0].z;
    const std::string origin = ElementCurveOrigin(z);
    if (origin.starts_with("own table")) return MethodNote(true, m.phase);
    if (!IsEstimated(m)) return MethodNote(false, m.phase);
    char start[32], end[32];
    std::snprintf(start, sizeof start, "%g MeV", EstimateJoinStart);
    std::snprintf(end, sizeof end, "%g MeV", EstimateJoinEnd);
    const std::string energies =
        std::string(" (below ") + start +
        " Lindhard-Scharff stopping scaled by Bloch's I over its own and joined to Bethe's "
        "logarithm, from 0.1 MeV in geometric mean with 4 times its proton stopping at the same "
        "velocity (Andersen-Ziegler 1977), times its neighbours' ratio of table to the same; "
        "from " +
        end +
        " Bethe stopping for z=2 with its own I, shell, Barkas and Bloch corrections and the "
        "neighbours' residual stopping number)";
    return "element without a table, " + origin + energies +
           "; universal-potential nuclear stopping; CSDA range; Lewis projected range";
}

std::string ElementExpectedErrorText() {
    const auto bands = ElementExpectedError();
    if (bands.empty()) return "expected error not measured";
    return BandsText(bands,
                     "expected error (leave-one-out over the elements with tables, each computed "
                     "as if it had none, median/largest) of total stopping");
}

std::string ExpectedErrorText(bool ruleI) {
    const auto bands = CompositionExpectedError(ruleI);
    if (bands.empty()) return "expected error not measured";
    return BandsText(bands, std::string("expected error (leave-one-out over the published "
                                        "compounds, ") +
                                (ruleI ? "I by the rule" : "their own I") +
                                ", median/largest) of total stopping");
}

std::string CompositionNote(const Material& m, const std::string& meanExcitationSource) {
    char i[64];
    std::snprintf(i, sizeof i, "I = %.1f eV ", m.meanExcitationEnergy);
    const std::string source =
        meanExcitationSource == "given" ? "as given" : "by " + meanExcitationSource;
    if (IsEstimated(m)) return std::string(i) + source + "; " + ElementExpectedErrorText();
    return std::string(i) + source + "; " + ExpectedErrorText(meanExcitationSource != "given");
}

}  // namespace alpharange::physics
