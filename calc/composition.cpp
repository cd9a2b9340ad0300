#include "calc/composition.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "calc/message_text.h"
#include "physics/elements.h"

namespace alpharange::calc {
namespace {

constexpr std::string_view kCompositionPrefix = "Composition by weight:";
constexpr int kCompositionLine = 3;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The next field separated by spaces or tabs, or "" at the end.
std::string_view NextField(std::string_view& text) {
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    const std::string_view field = text.substr(start, end - start);
    text.remove_prefix(end);
    return field;
}

physics::CompositionResult Failure(std::string message) {
    physics::CompositionResult r;
    r.error = "line " + std::to_string(kCompositionLine) + ": " + std::move(message);
    return r;
}

}  // namespace

std::optional<physics::CompositionResult> CompositionFromHeader(const TableValue& table) {
    std::string_view line = table.header[kCompositionLine];
    if (!line.starts_with(kCompositionPrefix)) return std::nullopt;
    line.remove_prefix(kCompositionPrefix.size());

    physics::CompositionResult r;
    double sum = 0.0;
    for (std::string_view symbol = NextField(line); !symbol.empty(); symbol = NextField(line)) {
        const auto z = physics::AtomicNumberOf(symbol);
        if (!z) return Failure("unknown element \"" + Quoted(symbol) + "\" in the composition");
        const std::string_view field = NextField(line);
        if (field.empty()) return Failure("no fraction after \"" + Quoted(symbol) + "\"");
        double weight = 0.0;
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), weight);
        if (ec != std::errc() || ptr != field.data() + field.size() || !std::isfinite(weight) ||
            weight <= 0.0 || weight > 1.0) {
            return Failure("the fraction of " + Quoted(symbol) + " is not a number in (0, 1]: \"" +
                           Quoted(field) + "\"");
        }
        if (std::string twice = physics::AddWeightFraction(r.composition, *z, weight);
            !twice.empty()) {
            return Failure(std::move(twice));
        }
        sum += weight;
    }
    if (r.composition.empty()) return Failure("the composition names no element");
    if (std::abs(sum - 1.0) > 1e-3) {
        return Failure("the fractions add up to " + Shown(sum) + ", not 1");
    }
    for (auto& c : r.composition) c.weight /= sum;
    return r;
}

physics::CompositionResult CompositionFromText(std::string_view text) {
    return text.find(':') != std::string_view::npos ? physics::ParseWeightFractions(text)
                                                    : physics::ParseFormula(text);
}

Result<std::vector<physics::Constituent>> MaterialComposition(
    const Table& table, std::optional<std::string_view> text) {
    if (text) {
        physics::CompositionResult r = CompositionFromText(*text);
        if (!r.error.empty()) return Error{"composition " + Quoted(*text) + ": " + r.error};
        return std::move(r.composition);
    }
    auto stated = CompositionFromHeader(table.value());
    if (!stated) {
        return Error{TableLabel(table) + " states no composition on line " +
                     std::to_string(kCompositionLine)};
    }
    if (!stated->error.empty()) return Error{table.name() + ": " + stated->error};
    return std::move(stated->composition);
}

}  // namespace alpharange::calc
