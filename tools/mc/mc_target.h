// The target of a run, from the options: each layer's table from a workspace over the table
// catalogue (read once per material and density, "MATERIAL@G_CM3" as in alpharange-calc), its
// thickness in g/cm2 and its composition (the table's line 3, else --composition), made into the
// transport's layers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/table.h"
#include "calc/workspace.h"
#include "tools/mc/mc_options.h"
#include "transport/history.h"

namespace alpharange::tools::mc {

struct LayerShown {
    std::string title;     // the table's material
    double massThickness;  // g/cm2; infinity for the semi-infinite target
};

struct LoadedTarget {
    // holds what the layers point to: a table a material and density
    std::unique_ptr<calc::Workspace> tables;
    transport::Target target;
    std::vector<LayerShown> shown;
    std::string error;  // "" when loaded
    int code = 0;
};

LoadedTarget LoadTarget(const McOptions& options, const transport::ScatteringAngle& angles);

}  // namespace alpharange::tools::mc
