// A stack as typed: pairs of a material name and a thickness with its unit.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/quantity.h"
#include "calc/result.h"

namespace alpharange::calc {

struct LayerEntry {
    std::string material;  // a name for FindTable, as typed
    Quantity thickness;    // a length or a mass thickness
};

// Reads words as MATERIAL THICKNESS [MATERIAL THICKNESS ...]. Fails for no words, an odd count
// ("layer 3: 'Mylar' has no thickness"), or a thickness that ParseQuantity refuses (the message
// then names the layer: "layer 2: 12: give a unit, e.g. 12um or 1.2mg/cm2").
Result<std::vector<LayerEntry>> ParseLayerList(std::span<const std::string_view> words);

// One line of a layer file, "MATERIAL THICKNESS": the thickness is the last word, or the last two
// when the last is a unit alone ("mylar 12 um"); the material is what comes before, blanks around
// it dropped (it may hold blanks: "water, liquid 12um"). Fails like ParseLayerList, without the
// layer number.
Result<LayerEntry> ParseLayerLine(std::string_view line);

// Whether a layer file leaves line out: blank, or a remark beginning with "#".
bool IsLayerRemark(std::string_view line);

}  // namespace alpharange::calc
