#include "python/unit_docs.h"

#include <utility>

#include "calc/message_text.h"
#include "calc/units.h"

namespace alpharange::python {
namespace {

using calc::Dimension;
using calc::QuantityKind;

constexpr std::size_t DocWidth = 86;

// A unit's symbol with its blanks kept from breaking the line.
std::string OneLine(std::string_view symbol) {
    std::string name(symbol);
    for (char& c : name)
        if (c == ' ') c = '\x01';
    return name;
}

// The units of kind (of dimension only, when given) but except, each kept on one line.
std::string Listed(QuantityKind kind, std::optional<Dimension> only, const calc::Unit* except,
                   bool described = false) {
    std::string out;
    for (const calc::Unit& u : calc::UnitsOf(kind)) {
        if ((only && u.dimension != *only) || (except && u == *except)) continue;
        if (!out.empty()) out += ", ";
        const std::string name = OneLine(u.symbol);
        out += described ? name + calc::Described(u).substr(u.symbol.size()) : name;
    }
    return out;
}

}  // namespace

std::string WithUnits(std::string_view doc) {
    const std::pair<std::string_view, std::string> fills[] = {
        {"{default stopping}", OneLine(calc::units::MeVCm2PerGram.symbol)},
        {"{energy units}", Listed(QuantityKind::Energy, std::nullopt, nullptr, true)},
        {"{stopping units}",
         Listed(QuantityKind::StoppingPower, std::nullopt, &calc::units::MeVCm2PerGram)},
        {"{thickness units}",
         Listed(QuantityKind::Thickness, std::nullopt, &calc::units::GramPerCm2)},
        {"{lengths}", Listed(QuantityKind::Thickness, Dimension::Length, nullptr)},
        {"{mass thicknesses}",
         Listed(QuantityKind::Thickness, Dimension::MassThickness, &calc::units::GramPerCm2)},
    };
    std::string filled(doc);
    for (const auto& [name, text] : fills) {
        for (std::size_t at = filled.find(name); at != std::string::npos;
             at = filled.find(name, at + text.size()))
            filled.replace(at, name.size(), text);
    }
    // Each paragraph joined into one line and wrapped again; the blank lines and what comes
    // before the first paragraph and after the last stay as they are.
    const std::size_t begin = filled.find_first_not_of('\n');
    const std::size_t end = filled.find_last_not_of('\n') + 1;
    if (begin == std::string::npos) return filled;
    std::string out = filled.substr(0, begin);
    for (std::size_t k = begin; k < end;) {
        std::size_t stop = filled.find("\n\n", k);
        if (stop == std::string::npos || stop > end) stop = end;
        std::string paragraph = filled.substr(k, stop - k);
        for (char& c : paragraph)
            if (c == '\n') c = ' ';
        out += calc::Wrapped(paragraph, DocWidth, 0);
        if (stop < end) out += "\n\n";
        k = stop + 2;
    }
    return out + filled.substr(end);
}

std::string UnitsDoc() {
    std::string text;
    for (const QuantityKind kind :
         {QuantityKind::Energy, QuantityKind::Thickness, QuantityKind::StoppingPower}) {
        std::string kindName(calc::KindName(kind));
        kindName[0] = static_cast<char>(kindName[0] - 'a' + 'A');
        text += "\n\n" + kindName + ": " + Listed(kind, std::nullopt, nullptr, true) + ".";
    }
    return WithUnits("Units, as strings:" + text + "\n\n" + std::string(calc::SpellingRules()));
}

}  // namespace alpharange::python
