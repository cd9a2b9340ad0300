// The target of a run, from the options: each layer's table found through the table catalogue,
// its thickness in g/cm2 and its composition (the table's line 3, else --composition), made into
// the transport's layers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/table.h"
#include "tools/mc/mc_options.h"
#include "transport/history.h"

namespace alpharange::tools::mc {

struct LayerShown {
    std::string title;     // the table's material
    double massThickness;  // g/cm2; infinity for the semi-infinite target
};

struct LoadedTarget {
    std::vector<std::unique_ptr<calc::Table>> tables;  // own what the layers point to
    transport::Target target;
    std::vector<LayerShown> shown;
    std::string error;  // "" when loaded
    int code = 0;
};

LoadedTarget LoadTarget(const McOptions& options, const transport::ScatteringAngle& angles);

}  // namespace alpharange::tools::mc
