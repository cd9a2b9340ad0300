#include "python/table_object.h"

#include <utility>

#include "calc/composition.h"
#include "calc/table_finder.h"
#include "python/errors.h"
#include "python/tables_folder.h"

namespace alpharange::python {

std::shared_ptr<TableObject> MakeTableObject(std::shared_ptr<const calc::LoadedTable> held) {
    std::array<double, TableRows> detour{};
    const MaterialTableData& rows = held->table.rows();
    for (int i = 1; i <= TableRows; ++i) {
        detour[static_cast<std::size_t>(i - 1)] = rows.Range[2][i] / rows.Range[1][i];
    }
    std::string label = calc::TableLabel(held->table);
    const calc::Table& table = held->table;
    return std::make_shared<TableObject>(
        TableObject{std::move(held), table, std::move(label), detour});
}

std::shared_ptr<TableObject> MakeTableObject(calc::Table table) {
    return MakeTableObject(std::make_shared<const calc::LoadedTable>(std::move(table)));
}

calc::Result<const calc::Straggling*> StragglingOf(const TableObject& t) {
    const calc::Result<calc::Straggling>& s = t.held->straggling.Of(t.table);
    if (!s) return s.failure();
    return static_cast<const calc::Straggling*>(&s.value());
}

std::shared_ptr<TableObject> OpenTable(calc::Workspace& tables, const std::string& nameOrPath,
                                       std::optional<double> density) {
    calc::OpenStep step{};
    calc::Result<std::shared_ptr<const calc::LoadedTable>> opened =
        tables.Open(nameOrPath, density, &step);
    if (!opened) {
        Raise(step == calc::OpenStep::Find   ? Refusal::Material
              : step == calc::OpenStep::Read ? Refusal::File
                                             : Refusal::Value,
              opened.error());
    }
    return MakeTableObject(*opened);
}

std::shared_ptr<TableObject> OpenTable(const std::string& nameOrPath,
                                       std::optional<double> density) {
    calc::Workspace tables(ModuleCatalogue());
    return OpenTable(tables, nameOrPath, density);
}

std::shared_ptr<TableObject> WithDensity(const TableObject& table, double density) {
    calc::Table copy = table.table;
    const calc::Result<double> set = copy.SetDensity(density);
    if (!set) Raise(Refusal::Value, set.error());
    return MakeTableObject(std::move(copy));
}

}  // namespace alpharange::python
