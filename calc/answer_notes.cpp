#include "calc/answer_notes.h"

#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/stack_straggling.h"

namespace alpharange::calc {
namespace {

std::string WithAdvice(std::string text, std::string_view advice) {
    if (!advice.empty()) text += " (" + std::string(advice) + ")";
    return text + ".";
}

}  // namespace

std::string NoDensitySentence(std::string_view densityNote) {
    return "No density: " + std::string(densityNote);
}

std::string StackMethodSentence() { return "Method: " + std::string(StackMethod) + "."; }

std::string RangeStragglingSentence(std::string_view advice) {
    return WithAdvice(
        "Range straggling: one standard deviation of the path length, from Bohr's variance with "
        "the Lindhard-Scharff correction",
        advice);
}

std::string NoRangeStragglingSentence(std::string_view why, std::string_view advice) {
    return WithAdvice("Range straggling not computed: " + std::string(why), advice);
}

std::string StackEndSentence(const StackSummary& summary, std::string_view stopText,
                             const Unit& energyUnit) {
    if (summary.stopsIn) {
        return "The ion stops " + std::string(stopText) + " from the front of layer " +
               std::to_string(*summary.stopsIn) + ".";
    }
    const std::string e = " " + std::string(energyUnit.symbol);
    std::string spread;
    if (const std::optional<double>& sigma = summary.exitSigma) {
        spread = ", sigma " + FourFigures(FromMeV(*sigma, energyUnit)) + e + " (FWHM " +
                 FourFigures(FromMeV(*sigma * FwhmPerSigma, energyUnit)) + e + ")";
    }
    return "The ion leaves the stack with " + FourFigures(FromMeV(summary.exitEnergy, energyUnit)) +
           e + spread + ".";
}

std::string NoStragglingFrom(const StackSummary& summary) {
    if (!summary.noStragglingFrom) return "";
    return "layer " + std::to_string(*summary.noStragglingFrom) + " on: " + summary.noStragglingWhy;
}

std::string NoStackStragglingSentence(const StackSummary& summary, std::string_view advice) {
    if (!summary.noStragglingFrom) return "";
    return WithAdvice("Straggling not computed from " + NoStragglingFrom(summary), advice);
}

}  // namespace alpharange::calc
