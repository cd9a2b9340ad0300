#include "calc/layer_tables.h"

#include "calc/material_word.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "data/ascii_text.h"

namespace alpharange::calc {

Result<std::shared_ptr<const LoadedTable>> LayerTable(Workspace& tables, std::string_view material,
                                                      OpenStep* refusedAt) {
    const MaterialWord m = SplitMaterialDensity(std::string(material));
    if (!m.error.empty()) {
        if (refusedAt) *refusedAt = OpenStep::Find;
        return Error{m.error};
    }
    return tables.Open(m.name, m.density, refusedAt);
}

Result<Layer> LayerOf(Workspace& tables, const LayerEntry& entry, bool* tableFound) {
    if (tableFound) *tableFound = false;
    const Result<std::shared_ptr<const LoadedTable>> held = LayerTable(tables, entry.material);
    if (!held) return held.failure();
    if (tableFound) *tableFound = true;
    const Table& table = (*held)->table;
    Result<Layer> layer = MakeLayer(table, entry.thickness);
    if (!layer && !table.density()) {
        const MaterialWord m = SplitMaterialDensity(entry.material);
        return Error{NoDensityMessage(TableLabel(table), entry.thickness.unit,
                                      "give one as " + Quoted(m.name) + "@G_CM3",
                                      table.densityNote())};
    }
    return layer;
}

Result<Layer> LayerOfBoxes(Workspace& tables, const LayerBoxes& boxes) {
    std::optional<double> density;
    if (!TrimBlanks(boxes.density).empty()) {
        const Result<double> d = ReadDensityText(TrimBlanks(boxes.density));
        if (!d) return Error{"density '" + Quoted(TrimBlanks(boxes.density)) + "': " + d.error()};
        density = *d;
    }
    const Result<Quantity> thickness = ParseQuantity(boxes.thickness, QuantityKind::Thickness);
    if (!thickness) return thickness.failure();
    const Result<std::shared_ptr<const LoadedTable>> held =
        tables.Open(TrimBlanks(boxes.material), density);
    if (!held) return held.failure();
    const Table& table = (*held)->table;
    Result<Layer> layer = MakeLayer(table, *thickness);
    if (!layer && !table.density()) {
        return Error{NoDensityMessage(TableLabel(table), thickness->unit, "give a density",
                                      table.densityNote())};
    }
    return layer;
}

Result<std::vector<Layer>> LayersOfLines(Workspace& tables, std::string_view text) {
    std::vector<Layer> layers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a CRLF text
        if (IsLayerRemark(line)) continue;
        const std::string where = "layer " + std::to_string(layers.size() + 1) + ": ";
        const Result<LayerEntry> entry = ParseLayerLine(line);
        if (!entry) return Error{where + entry.error()};
        const Result<Layer> layer = LayerOf(tables, *entry);
        if (!layer) return Error{where + layer.error()};
        layers.push_back(*layer);
    }
    if (layers.empty()) return Error{"no layers (one MATERIAL THICKNESS a line)"};
    return layers;
}

Result<EvaluatedStack> EvaluateOver(Workspace& tables, double energyMeV,
                                    const std::vector<Layer>& layers) {
    std::vector<const StragglingCache*> straggling;
    straggling.reserve(layers.size());
    for (const Layer& l : layers) straggling.push_back(&tables.StragglingCacheOf(*l.table));
    return EvaluateStack(energyMeV, layers, straggling);
}

Result<BraggCurve> BraggCurveOf(const std::vector<Layer>& layers, const EvaluatedStack& evaluated) {
    std::vector<LayerResult> passed;
    passed.reserve(evaluated.layers.size());
    for (const LayerOutcome& o : evaluated.layers) passed.push_back(o.pass);
    return BraggCurveThrough(layers, passed);
}

}  // namespace alpharange::calc
