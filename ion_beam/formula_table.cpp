/*
 * Turns a typed formula or list of weight fractions into a stopping table held by the workspace.
 * Described parses the text and checks that it makes a material; FormulaTable builds the table
 * only after that, and ReadsAsFormula uses the same check alone, so both accept the same texts.
 */
#include "ion_beam/formula_table.h"

#include <string>

#include "calc/table.h"
#include "data/number_format.h"
#include "physics/material_description.h"
#include "physics/user_table.h"

namespace alpharange::ion_beam {
namespace {

Result<physics::MaterialDescription> Described(std::string_view formula, double density) {
    physics::TypedMaterial typed;
    // weight fractions where the text holds a colon, as a typed composition is read
    (formula.find(':') == std::string_view::npos ? typed.formula : typed.fractions) =
        std::string(formula);
    typed.density = FormatShortest(density);
    typed.title = std::string(formula);
    Result<physics::MaterialDescription> description = physics::DescriptionFromText(typed);
    if (!description) return description;
    // read, not only typed: its elements known, its formula whole
    if (const physics::MaterialResult m = physics::MaterialFromDescription(*description); !m)
        return m.failure();
    return description;
}

}  // namespace

std::optional<calc::Result<std::shared_ptr<const calc::LoadedTable>>> FormulaTable(
    calc::Workspace& tables, std::string_view formula, double density) {
    // Text that does not read gives an empty optional; a failure while making the table comes back
    // inside it.
    const Result<physics::MaterialDescription> description = Described(formula, density);
    if (!description) return std::nullopt;
    const std::string name = std::string(formula) + "@" + FormatShortest(density);
    return tables.Made("formula " + name, [&]() -> calc::Result<calc::Table> {
        physics::UserTableRequest request;
        request.description = *description;
        request.destination = physics::TableDestination::Memory;
        physics::UserTableOutcome made = physics::MakeUserTable(request);
        if (!made.made) return calc::Error{made.made.error()};
        return calc::Table::FromValue(std::move(made.made->table), name);
    });
}

// The density of 1 only fills the field; no table is computed.
bool ReadsAsFormula(std::string_view name) { return Described(name, 1).ok(); }

}  // namespace alpharange::ion_beam
