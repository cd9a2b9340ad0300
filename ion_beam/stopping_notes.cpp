/*
 * Reads a table's method line to tell a curve the model computed from one with another source, and
 * for the former writes a note per element whose curve origin is marked as estimated.
 */
#include "ion_beam/stopping_notes.h"

#include "data/table_writer.h"
#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/table_header.h"

namespace alpharange::ion_beam {

std::vector<std::string> EstimatedStoppingNotes(std::string_view layerLabel,
                                                const calc::Table& table,
                                                const std::vector<LayerElement>& elements) {
    // The second header entry is read unchecked, so the header must hold at least two.
    const std::string& method = table.value().header[1];
    if (!method.starts_with(MethodLinePrefix)) return {};
    // This one method text ends the search whatever elements the layer holds.
    if (std::string_view(method).substr(MethodLinePrefix.size()) == physics::MethodNote(true))
        return {};
    std::vector<std::string> notes;
    for (const LayerElement& e : elements) {
        const std::string origin = physics::ElementCurveOrigin(e.z);
        if (!origin.starts_with(physics::EstimatedOrigin)) continue;
        notes.push_back(std::string(layerLabel) + ": " + std::string(physics::Element(e.z).symbol) +
                        " has no table of its own; its stopping curve is " + origin + "; " +
                        physics::ElementExpectedErrorText());
    }
    return notes;
}

}  // namespace alpharange::ion_beam
