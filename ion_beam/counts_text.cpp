#include "ion_beam/counts_text.h"

#include <cmath>
#include <string>

#include "calc/layer_list.h"
#include "calc/message_text.h"
#include "data/read_decimal.h"
#include "ion_beam/fit.h"

namespace alpharange::ion_beam {
namespace {

constexpr std::size_t MaxChannels = std::size_t{1} << 20;

// The fields of a line split at blanks and commas.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t k = 0;
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    while (k < line.size()) {
        while (k < line.size() && separator(line[k])) ++k;
        const std::size_t start = k;
        while (k < line.size() && !separator(line[k])) ++k;
        if (k > start) out.push_back(line.substr(start, k - start));
    }
    return out;
}

}  // namespace

calc::Result<std::vector<double>> ParseCounts(std::string_view text) {
    std::vector<double> counts;
    std::size_t columns = 0;
    std::size_t start = 0;
    for (long number = 1; start < text.size(); ++number) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (calc::IsLayerRemark(line)) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::vector<std::string_view> fields = Fields(line);
        if (columns == 0) {
            if (fields.size() > 2)
                return calc::Error{where + "give one count a line, or a channel and its count"};
            columns = fields.size();
        } else if (fields.size() != columns) {
            return calc::Error{where + "has " + std::to_string(fields.size()) +
                               " columns, the first line " + std::to_string(columns)};
        }
        double values[2] = {0, 0};
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const Result<DecimalRead> v = ReadDecimal(fields[k]);
            if (!v)
                return calc::Error{where + "'" + calc::Quoted(fields[k]) +
                                   "': " + NumberRefusal(v.error(), "not a number")};
            values[k] = v->value;
        }
        const double count = values[columns - 1];
        if (!(count >= 0) || count != std::floor(count))
            return calc::Error{where + "'" + calc::Quoted(fields[columns - 1]) +
                               "': " + CountsRule};
        if (columns == 2 && values[0] != static_cast<double>(counts.size()))
            return calc::Error{where + "channel '" + calc::Quoted(fields[0]) + "' where " +
                               std::to_string(counts.size()) +
                               " was expected (give the channels 0, 1, 2, ... in order)"};
        if (counts.size() == MaxChannels)
            return calc::Error{where + "more than " + std::to_string(MaxChannels) + " channels"};
        counts.push_back(count == 0 ? 0.0 : count);
    }
    if (counts.empty()) return calc::Error{"no counts (one count a line, or CHANNEL COUNT)"};
    return counts;
}

}  // namespace alpharange::ion_beam
