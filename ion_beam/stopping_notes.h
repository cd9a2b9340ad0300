// Where a layer's stopping leans on an element without a table of its own. A table the model
// computed from a composition (or for such an element alone) takes that element's curve from its
// estimate in Z (physics/element_estimate.h), whose expected error is large; a published table's
// fit, or a table another program made, states its own source and gets no note.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/table.h"
#include "ion_beam/sample.h"

namespace alpharange::ion_beam {

// One note for each element of the layer whose curve is estimated: "layer 1 (hfo2): Hf has no
// table of its own; its stopping curve is estimated from its own physics, scaled as Gd, W, ...;
// expected error (...) of total stopping: ...", the expected error as the model states it.
std::vector<std::string> EstimatedStoppingNotes(std::string_view layerLabel,
                                                const calc::Table& table,
                                                const std::vector<LayerElement>& elements);

}  // namespace alpharange::ion_beam
