// What the subcommands of alpharange-calc share: the output format and units, and finding and
// loading a material's table.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/straggling.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"
#include "calc/units.h"
#include "tools/calc_output.h"
#include "tools/command_line.h"

namespace alpharange::tools {

struct CalcContext {
    const CommandLine* line = nullptr;
    OutputFormat format = OutputFormat::Text;
    calc::Unit energyUnit{};               // text output
    std::optional<calc::Unit> lengthUnit;  // text output; none: um with a density, else g/cm2
    calc::Unit stoppingUnit{};             // text output
    std::optional<double> density;         // --density, g/cm3
    bool projected = false;                // --projected

    // --composition: a formula or weight fractions, for tables that state none
    std::optional<std::string> composition;

    // The tables the catalogue finds, --tables first (read once, when first needed).
    const calc::TableCatalogue& Catalogue();
    // The table that name means, loaded once however often it is asked for; with density
    // (g/cm3) in place of the file's when given. Error: a message and the exit code.
    struct Loaded {
        const calc::Table* table = nullptr;
        std::string error;
        int code = 0;
    };
    Loaded Load(const std::string& name, std::optional<double> density);

    // The straggling over table, built once: from the table's line 3, or from --composition
    // when the table states none or when overrides (at, with its one table). None, and why,
    // when neither states a composition or the one stated is wrong.
    struct StragglingFound {
        const calc::Straggling* straggling = nullptr;
        std::string why;
    };
    StragglingFound StragglingOf(const calc::Table& table, bool overrides = false);

  private:
    std::optional<calc::TableCatalogue> catalogue_;
    std::map<const calc::Table*, calc::Result<calc::Straggling>> straggling_;
    std::map<std::string, std::unique_ptr<calc::Table>> loaded_;
};

// The length unit of the text output for a table: the one asked for, else um when the table has
// a density, else g/cm2.
calc::Unit LengthUnitFor(const CalcContext& context, const calc::Table& table);

}  // namespace alpharange::tools
