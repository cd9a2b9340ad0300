#include "tools/mc/mc_target.h"

#include <limits>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/table_catalogue.h"
#include "calc/table_finder.h"
#include "tools/common/text_output.h"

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
    const calc::TableCatalogue catalogue = calc::CatalogueOf(calc::PlacesFor(
        calc::BundledBesideProgram(calc::ExecutableFolder()), o.tables.value_or("")));
    struct Asked {
        std::string name;
        std::optional<calc::Quantity> thickness;
    };
    std::vector<Asked> asked;
    for (const calc::LayerSpec& l : o.layers) asked.push_back({l.material, l.thickness});
    asked.push_back({o.material, o.thickness});
    const double infinity = std::numeric_limits<double>::infinity();
    t.target.geometry = o.geometry;
    for (std::size_t k = 0; k < asked.size(); ++k) {
        const std::string where =
            asked.size() > 1 ? "layer " + std::to_string(k + 1) + ": " : std::string();
        const calc::Result<std::string> path = calc::FindTable(asked[k].name, catalogue);
        if (!path) return fail(ExitUsage, where + path.error());
        calc::Result<calc::Table> table = calc::LoadTable(*path);
        if (!table) return fail(ExitUsage, where + table.error());
        t.tables.push_back(std::make_unique<calc::Table>(std::move(table).value()));
        const calc::Table& tab = *t.tables.back();
        if (o.energyMeV > tab.MaxEnergy())
            return fail(ExitRefused, where + calc::EnergyOutsideMessage(tab, o.energyMeV));
        double massThickness = infinity;
        if (asked[k].thickness) {
            const calc::Result<double> m =
                calc::ToMassThickness(*asked[k].thickness, tab.density(), tab.title());
            if (!m) return fail(ExitRefused, where + m.error());
            if (!(*m > 0)) return fail(ExitRefused, where + "give a thickness above 0");
            massThickness = *m;
        }
        std::optional<std::string_view> text;
        if (o.composition && !calc::CompositionFromHeader(tab.value())) text = *o.composition;
        const auto composition = calc::MaterialComposition(tab, text);
        if (!composition) return fail(ExitRefused, where + composition.error());
        calc::Result<transport::TargetLayer> layer =
            transport::TargetLayer::Make({&tab, massThickness, *composition, {}}, {}, angles);
        if (!layer) return fail(ExitRefused, where + layer.error());
        t.target.layers.push_back(std::move(layer).value());
        t.shown.push_back({tab.title(), massThickness});
    }
    if (t.tables.size() == 1) t.density = t.tables.front()->density();
    return t;
}

}  // namespace alpharange::tools::mc
