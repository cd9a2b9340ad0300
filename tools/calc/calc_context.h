// What the subcommands of alpharange-calc share: the output format and units, and finding and
// loading a material's table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/straggling.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"
#include "calc/units.h"
#include "calc/workspace.h"
#include "tools/common/command_line.h"
#include "tools/common/text_output.h"

namespace alpharange::tools {

// What at does with an energy outside the table (--outside): stop there (exit 1), leave its row
// out, or write its row with the energy and empty fields; the last two go on and exit 1 at the end.
enum class OutsidePolicy { Stop, Skip, Empty };

struct CalcContext {
    const CommandLine* line = nullptr;
    OutputFormat format = OutputFormat::Text;
    calc::Unit energyUnit{};               // text output
    std::optional<calc::Unit> lengthUnit;  // text output; none: um with a density, else g/cm2
    calc::Unit stoppingUnit{};             // text output
    std::optional<double> density;         // --density, g/cm3
    bool projected = false;                // --projected
    OutsidePolicy outside = OutsidePolicy::Stop;  // --outside

    // --composition: a formula or weight fractions, for tables that state none
    std::optional<std::string> composition;

    // The tables alpharange-calc works with: the catalogue (--tables first), each table once per
    // name and density, and their straggling (--composition for the tables that state none).
    // Made when first needed, from line and composition.
    calc::Workspace& Tables();
    const calc::TableCatalogue& Catalogue() { return Tables().Catalogue(); }
    // The table that name means, with density (g/cm3) in place of the file's when given. A
    // refusal is bad usage (ExitCodeOf).
    calc::Result<const calc::Table*> Load(const std::string& name, std::optional<double> density);
    // The straggling over table (calc::Workspace::StragglingOf); overrides: --composition stands
    // in for the table's line 3 too (at, with its one table).
    calc::Result<const calc::Straggling*> StragglingOf(const calc::Table& table,
                                                       bool overrides = false) {
        return Tables().StragglingOf(table, overrides);
    }
    const calc::StragglingCache& StragglingCacheOf(const calc::Table& table,
                                                   bool overrides = false) {
        return Tables().StragglingCacheOf(table, overrides);
    }

  private:
    std::optional<calc::Workspace> tables_;
};

// The refusal of unit, a length or a stopping power per length, for a table without density, with
// how at and range-to-energy take one (--density).
std::string NoDensityError(const calc::Table& table, const calc::Unit& unit);

// The length unit of the text output for a table: the one asked for, else um when the table has
// a density, else g/cm2.
calc::Unit LengthUnitFor(const CalcContext& context, const calc::Table& table);

}  // namespace alpharange::tools
