// A stack's layers as typed ("MATERIAL[@G_CM3] THICKNESS", calc/layer_list.h) made into layers over
// a workspace's tables, and evaluated with the workspace's straggling: the one reading of a
// layer's material, density and thickness that the command, the page, the window and the Monte
// Carlo share.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bragg_curve.h"
#include "calc/layer_list.h"
#include "calc/result.h"
#include "calc/stack.h"
#include "calc/stack_evaluation.h"
#include "calc/table.h"
#include "calc/workspace.h"

namespace alpharange::calc {

// The table of a layer's material as typed: a name or path, with "@G_CM3" for the density it has
// there (calc/material_word.h). Refuses as SplitMaterialDensity and Workspace::Open do; refusedAt
// as Open sets it (Find for a density after '@' that cannot be used).
Result<std::shared_ptr<const LoadedTable>> LayerTable(Workspace& tables, std::string_view material,
                                                      OpenStep* refusedAt = nullptr);

// The layer entry asks for. A length on a table without density is refused with how to give one
// ("give one as air@G_CM3"). tableFound, when given, is set to whether the table was found and
// taken (so that only the thickness could not be used).
Result<Layer> LayerOf(Workspace& tables, const LayerEntry& entry, bool* tableFound = nullptr);

// A layer typed in boxes of its own: the material (a name or a path, as typed), its density in
// g/cm3 ("" for the table's) and its thickness. A refusal speaks of the box it concerns, in its
// words: "density '0.0009 g/cm3': give the density in g/cm3, a number above 0", the thickness's
// refusal as ParseQuantity words it, or the table's.
struct LayerBoxes {
    std::string_view material, density, thickness;
};
Result<Layer> LayerOfBoxes(Workspace& tables, const LayerBoxes& boxes);

// The layers of text, one "MATERIAL[@G_CM3] THICKNESS" a line, ended by LF or CRLF (blank lines,
// and lines that begin with "#", left out). A refusal names the layer ("layer 3: ..."); no layers:
// "no layers (one MATERIAL THICKNESS a line)".
Result<std::vector<Layer>> LayersOfLines(Workspace& tables, std::string_view text);

// The stack's evaluation (calc/stack_evaluation.h), each layer's spread from the straggling cache
// tables keeps for its table.
Result<EvaluatedStack> EvaluateOver(Workspace& tables, double energyMeV,
                                    const std::vector<Layer>& layers);

// The Bragg curve (calc/bragg_curve.h) of the stack as evaluated.
Result<BraggCurve> BraggCurveOf(const std::vector<Layer>& layers, const EvaluatedStack& evaluated);

}  // namespace alpharange::calc
