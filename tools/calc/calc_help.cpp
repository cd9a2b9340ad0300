#include "tools/calc/calc_help.h"

#include <vector>

#include "calc/message_text.h"
#include "calc/units.h"

namespace alpharange::tools {
namespace {

using calc::QuantityKind;

constexpr std::size_t HelpWidth = 80;
constexpr std::size_t OptionColumn = 23;  // where an option's description begins

// The units of kind, "(default)" after fallback, each kept on one line.
std::string Listed(QuantityKind kind, const calc::Unit* fallback, bool described) {
    std::string out;
    for (const calc::Unit& u : calc::UnitsOf(kind)) {
        if (!out.empty()) out += ", ";
        std::string name = described ? calc::Described(u) : std::string(u.symbol);
        if (fallback && u == *fallback) name += " (default)";
        // a blank inside a symbol is not a place to break the line
        for (std::size_t k = 0; k < name.size() && k < u.symbol.size(); ++k)
            if (name[k] == ' ') name[k] = '\x01';
        out += name;
    }
    return out;
}

std::string OptionLine(std::string_view option, const std::string& description) {
    std::string head = "  " + std::string(option);
    head.resize(OptionColumn, ' ');
    return head + calc::Wrapped(description, HelpWidth, OptionColumn, OptionColumn) + "\n";
}

}  // namespace

std::string UnitsHelp() {
    const std::string text =
        "Units. ENERGY: " + Listed(QuantityKind::Energy, nullptr, true) + "; a bare number is " +
        std::string(calc::units::MeV.symbol) +
        ". THICKNESS and RANGE need a unit: " + Listed(QuantityKind::Thickness, nullptr, true) +
        ". Stopping powers (--unit-stopping): " +
        Listed(QuantityKind::StoppingPower, nullptr, true) + ". " +
        std::string(calc::SpellingRules()) +
        " The unit may follow as a word of its own (\"12 um\", \"5.3 MeV\"). A length needs the "
        "density, from the table's line 4 (\"Density 1.0 g/cm3\"), --density or, in through, "
        "MATERIAL@G_CM3.";
    return calc::Wrapped(text, HelpWidth - 1, 0) + "\n";
}

std::string UnitOptionsHelp() {
    const std::string readable =
        calc::UnitNames(QuantityKind::Thickness, calc::Dimension::Length, " and ");
    return OptionLine("--unit-energy U",
                      "energy unit of the text output: " +
                          Listed(QuantityKind::Energy, &calc::units::MeV, false)) +
           OptionLine("--unit-length U", "thickness and range unit of the text output: " +
                                             Listed(QuantityKind::Thickness, nullptr, false) +
                                             " (default: each length in the one of " + readable +
                                             " that reads best; " +
                                             std::string(calc::units::GramPerCm2.symbol) +
                                             " for a table without density)") +
           OptionLine("--unit-stopping U",
                      "stopping-power unit of the text output: " +
                          Listed(QuantityKind::StoppingPower, &calc::units::MeVCm2PerGram, false));
}

}  // namespace alpharange::tools
