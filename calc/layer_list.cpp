// A stack as typed.
#include "calc/layer_list.h"

#include "calc/message_text.h"
#include "data/ascii_text.h"

namespace alpharange::calc {

Result<std::vector<LayerEntry>> ParseLayerList(std::span<const std::string_view> words) {
    if (words.empty()) return Error{"no layers: give MATERIAL THICKNESS pairs, e.g. mylar 12um"};
    std::vector<LayerEntry> layers;
    layers.reserve(words.size() / 2);
    for (std::size_t k = 0; k < words.size(); k += 2) {
        const std::string layer = "layer " + std::to_string(k / 2 + 1) + ": ";
        if (words[k].empty()) return Error{layer + "the material name is empty"};
        if (k + 1 == words.size()) {
            return Error{layer + "'" + Quoted(words[k]) +
                         "' has no thickness (give MATERIAL THICKNESS pairs)"};
        }
        Result<Quantity> thickness = ParseQuantity(words[k + 1], QuantityKind::Thickness);
        if (!thickness) return Error{layer + thickness.error()};
        layers.push_back(LayerEntry{std::string(words[k]), *thickness});
    }
    return layers;
}

Result<LayerEntry> ParseLayerLine(std::string_view line) {
    // where the last word of s begins
    const auto lastWord = [&](std::string_view s) {
        std::size_t k = s.size();
        while (k > 0 && !IsBlank(s[k - 1])) --k;
        return k;
    };
    const std::string_view text = TrimBlanks(line);
    if (text.empty()) return Error{"an empty line: give MATERIAL THICKNESS, e.g. mylar 12um"};
    std::size_t split = lastWord(text);
    const char first = text[split];
    const bool unitAlone =
        !(first >= '0' && first <= '9') && first != '.' && first != '-' && first != '+';
    if (unitAlone && split > 0) split = lastWord(TrimBlanks(text.substr(0, split)));
    const std::string_view material = TrimBlanks(text.substr(0, split));
    const std::string_view thickness = text.substr(split);
    if (material.empty()) {
        return Error{"'" + Quoted(text) +
                     "' has no material or no thickness (give MATERIAL THICKNESS)"};
    }
    Result<Quantity> q = ParseQuantity(thickness, QuantityKind::Thickness);
    if (!q) return Error{q.error()};
    return LayerEntry{std::string(material), *q};
}

bool IsLayerRemark(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

}  // namespace alpharange::calc
