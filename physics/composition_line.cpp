#include "physics/composition_line.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data/ascii_text.h"
#include "data/number_format.h"
#include "data/quoted_text.h"
#include "data/read_decimal.h"
#include "physics/elements.h"

namespace alpharange::physics {
namespace {

constexpr std::string_view kCompositionPrefix = "Composition by weight:";

// The next field separated by spaces or tabs, or "" at the end.
std::string_view NextField(std::string_view& text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const std::string_view field = text.substr(start, end - start);
    text.remove_prefix(end);
    return field;
}

CompositionResult Failure(std::string message) {
    return Error{"line " + std::to_string(CompositionLine) + ": " + std::move(message)};
}

}  // namespace

std::optional<CompositionResult> ReadCompositionLine(std::string_view line) {
    if (!line.starts_with(kCompositionPrefix)) return std::nullopt;
    line.remove_prefix(kCompositionPrefix.size());

    std::vector<Constituent> composition;
    double sum = 0.0;
    for (std::string_view symbol = NextField(line); !symbol.empty(); symbol = NextField(line)) {
        const auto z = AtomicNumberOf(symbol);
        if (!z) return Failure("unknown element \"" + QuotedText(symbol) + "\" in the composition");
        const std::string_view field = NextField(line);
        if (field.empty()) return Failure("no fraction after \"" + QuotedText(symbol) + "\"");
        const Result<DecimalRead> read = ReadDecimal(field);
        const double weight = read ? read->value : 0.0;
        if (!read || weight <= 0.0 || weight > 1.0) {
            const std::string advice = read ? "" : NumberRefusal(read.error(), "");
            return Failure("the fraction of " + QuotedText(symbol) +
                           " is not a number in (0, 1]: \"" + QuotedText(field) + "\"" +
                           (advice.empty() ? "" : ": " + advice));
        }
        if (const Result<void> added = AddWeightFraction(composition, *z, weight); !added)
            return Failure(added.error());
        sum += weight;
    }
    if (composition.empty()) return Failure("the composition names no element");
    if (std::abs(sum - 1.0) > 1e-3) {
        return Failure("the fractions add up to " + FormatShown(sum) + ", not 1");
    }
    for (auto& c : composition) c.weight /= sum;
    return CompositionResult(std::move(composition));
}

}  // namespace alpharange::physics
