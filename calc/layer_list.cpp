// A stack as typed.
#include "calc/layer_list.h"

#include "calc/message_text.h"

namespace alpharange::calc {

Result<std::vector<LayerSpec>> ParseLayerList(std::span<const std::string_view> words) {
    if (words.empty()) return Error{"no layers: give MATERIAL THICKNESS pairs, e.g. mylar 12um"};
    std::vector<LayerSpec> layers;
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
        layers.push_back(LayerSpec{std::string(words[k]), *thickness});
    }
    return layers;
}

}  // namespace alpharange::calc
