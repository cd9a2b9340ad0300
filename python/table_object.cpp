#include "python/table_object.h"

#include <utility>

#include "calc/composition.h"
#include "calc/table_finder.h"
#include "python/errors.h"
#include "python/tables_folder.h"

namespace alpharange::python {

std::shared_ptr<TableObject> MakeTableObject(calc::Table table) {
    std::array<double, TableRows> detour{};
    const MaterialTableData& rows = table.rows();
    for (int i = 1; i <= TableRows; ++i) {
        detour[static_cast<std::size_t>(i - 1)] = rows.Range[2][i] / rows.Range[1][i];
    }
    std::string label = calc::TableLabel(table);
    return std::make_shared<TableObject>(TableObject{std::move(table), std::move(label), detour});
}

const calc::Straggling* StragglingOf(const TableObject& t, std::string& why) {
    LazyStraggling& lazy = *t.lazyStraggling;
    std::call_once(lazy.once, [&] {
        const auto elements = calc::MaterialComposition(t.table, std::nullopt);
        calc::Result<calc::Straggling> s =
            elements ? calc::Straggling::Build(t.table, elements.value())
                     : calc::Result<calc::Straggling>(calc::Error{elements.error()});
        if (s) {
            lazy.straggling = std::move(s).value();
        } else {
            lazy.why = s.error();
        }
    });
    why = lazy.why;
    return lazy.straggling ? &*lazy.straggling : nullptr;
}

std::shared_ptr<TableObject> OpenTable(const std::string& nameOrPath,
                                       std::optional<double> density) {
    const calc::Result<std::string> path = calc::FindTable(nameOrPath, ModuleCatalogue());
    if (!path) Raise(Refusal::Material, path.error());
    calc::Result<calc::Table> table = calc::LoadTable(*path);
    if (!table) Raise(Refusal::File, table.error());
    if (density) {
        const calc::Result<double> set = table->SetDensity(*density);
        if (!set) Raise(Refusal::Value, set.error());
    }
    return MakeTableObject(std::move(table.value()));
}

std::shared_ptr<TableObject> WithDensity(const TableObject& table, double density) {
    calc::Table copy = table.table;
    const calc::Result<double> set = copy.SetDensity(density);
    if (!set) Raise(Refusal::Value, set.error());
    return MakeTableObject(std::move(copy));
}

}  // namespace alpharange::python
