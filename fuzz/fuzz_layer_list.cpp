// ParseLayerList on arbitrary words (the input split at NUL bytes): never a fault; on success one
// layer per pair of words, each with the material word as given and a thickness at least 0. And
// ParseLayerLine on each word as a line: a material without blanks around it, a thickness.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/layer_list.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace alpharange::calc;
    using alpharange::fuzz::Fail;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (std::string_view w : words) {
        const Result<LayerEntry> line = ParseLayerLine(w);
        if (!line) continue;
        const std::string& m = line->material;
        if (m.empty() || m.front() == ' ' || m.back() == ' ' || m.front() == '\t' ||
            m.back() == '\t' || w.find(m) == std::string_view::npos)
            Fail("a layer line's material is not the words before its thickness");
        if (!(line->thickness.value >= 0)) Fail("a layer line's thickness below 0");
    }
    const Result<std::vector<LayerEntry>> layers = ParseLayerList(words);
    if (!layers) {
        if (layers.error().empty() || layers.error().find_first_of("\r\n") != std::string::npos)
            Fail("a refusal that is not one line: " + layers.error());
        return 0;
    }
    if (words.size() % 2 != 0 || layers->size() != words.size() / 2) Fail("pairs miscounted");
    for (std::size_t k = 0; k < layers->size(); ++k) {
        const LayerEntry& l = (*layers)[k];
        if (l.material != words[2 * k]) Fail("a material word changed");
        if (!(l.thickness.value >= 0) || !std::isfinite(InBase(l.thickness)))
            Fail("a thickness out of its domain");
        if (l.thickness.unit.dimension != Dimension::Length &&
            l.thickness.unit.dimension != Dimension::MassThickness)
            Fail("a thickness in a unit that is not one");
    }
    return 0;
}
