#include "calc/composition.h"

#include <string>
#include <utility>

#include "calc/message_text.h"
#include "physics/composition_line.h"

namespace alpharange::calc {

std::optional<physics::CompositionResult> CompositionFromHeader(const TableValue& table) {
    return physics::ReadCompositionLine(table.header[physics::CompositionLine]);
}

physics::CompositionResult CompositionFromText(std::string_view text) {
    return text.find(':') != std::string_view::npos ? physics::ParseWeightFractions(text)
                                                    : physics::ParseFormula(text);
}

std::string CompositionTextRefusal(std::string_view text) {
    const physics::CompositionResult elements = CompositionFromText(text);
    return elements ? std::string() : "'" + Quoted(text) + "': " + elements.error();
}

Result<std::vector<physics::Constituent>> MaterialComposition(
    const Table& table, std::optional<std::string_view> text) {
    if (text) {
        physics::CompositionResult r = CompositionFromText(*text);
        if (!r) return Error{"composition " + Quoted(*text) + ": " + r.error()};
        return r;
    }
    auto stated = CompositionFromHeader(table.value());
    if (!stated) {
        return Error{TableLabel(table) + " states no composition on line " +
                     std::to_string(physics::CompositionLine)};
    }
    if (!*stated) return Error{table.name() + ": " + stated->error()};
    return std::move(*stated);
}

}  // namespace alpharange::calc
