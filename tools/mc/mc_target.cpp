#include "tools/mc/mc_target.h"

#include "calc/layer_tables.h"
#include "calc/table_catalogue.h"
#include "calc/table_finder.h"
#include "tools/common/text_output.h"
#include "transport/run_setup.h"

namespace alpharange::tools::mc {

LoadedTarget LoadTarget(const McOptions& o, const transport::ScatteringAngle& angles) {
    LoadedTarget t;
    const auto fail = [&](int code, std::string message) {
        t.error = std::move(message);
        t.code = code;
        return std::move(t);
    };
    if (o.tables && !calc::HasTableFolders(*o.tables))
        return fail(ExitUsage,
                    "--tables '" + calc::Quoted(*o.tables, 200) + "': no folder qe or qec there");
    t.tables = std::make_unique<calc::Workspace>(calc::PlacesFor(
        calc::BundledBesideProgram(calc::ExecutableFolder()), o.tables.value_or("")));
    struct Asked {
        std::string name;
        std::optional<calc::Quantity> thickness;
    };
    std::vector<Asked> asked;
    asked.reserve(o.layers.size() + 1);
    for (const calc::LayerEntry& l : o.layers) asked.push_back({l.material, l.thickness});
    asked.push_back({o.material, o.thickness});
    if (asked.size() > transport::MaxLayers)
        return fail(ExitRefused, transport::TooManyLayersMessage());
    std::vector<transport::AskedLayer> layers;
    layers.reserve(asked.size());
    for (std::size_t k = 0; k < asked.size(); ++k) {
        const std::string where =
            asked.size() > 1 ? "layer " + std::to_string(k + 1) + ": " : std::string();
        const auto table = calc::LayerTable(*t.tables, asked[k].name);
        if (!table) return fail(ExitUsage, where + table.error());
        layers.push_back({&(*table)->table, asked[k].thickness});
    }
    const std::optional<std::string_view> composition =
        o.composition ? std::optional<std::string_view>(*o.composition) : std::nullopt;
    const transport::TargetExtras extras{o.displacementEv, "--composition", "--displacement-energy",
                                         o.cascades, "--surface-binding"};
    calc::Result<transport::Target> target = transport::MakeTarget(
        layers, o.geometry, o.energyMeV, composition, angles, o.scheme, extras);
    if (!target) return fail(ExitRefused, target.error());
    t.target = std::move(target).value();
    for (const transport::TargetLayer& l : t.target.layers)
        t.shown.push_back({l.table().title(), l.massThickness()});
    return t;
}

}  // namespace alpharange::tools::mc
