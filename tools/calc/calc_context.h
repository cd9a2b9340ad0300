// What the subcommands of alpharange-calc share: the output format and units, and finding and
// loading a material's table.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/straggling.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"
#include "calc/units.h"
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

    // The tables the catalogue finds, --tables first (read once, when first needed).
    const calc::TableCatalogue& Catalogue();
    // The table that name means, loaded once however often it is asked for; with density
    // (g/cm3) in place of the file's when given. A refusal is bad usage (ExitCodeOf).
    calc::Result<const calc::Table*> Load(const std::string& name, std::optional<double> density);

    // The straggling over table, built once: from the table's line 3, or from --composition
    // when the table states none or when overrides (at, with its one table). None, and why,
    // when neither states a composition or the one stated is wrong.
    calc::Result<const calc::Straggling*> StragglingOf(const calc::Table& table,
                                                       bool overrides = false);
    // The cache StragglingOf reads, for what passes it on (a stack's evaluation).
    const calc::StragglingCache& StragglingCacheOf(const calc::Table& table,
                                                   bool overrides = false);

    // How many tables are held (each density a table names is one).
    std::size_t LoadedCount() const { return loaded_.size(); }
    // Drops every table loaded and its straggling; what Load and StragglingOf gave before is no
    // longer valid. A long stack calls it between blocks of layers, so that memory stays bounded
    // however many densities it names.
    void ForgetLoaded() {
        straggling_.clear();
        loaded_.clear();
    }

  private:
    std::optional<calc::TableCatalogue> catalogue_;
    std::map<const calc::Table*, std::unique_ptr<calc::StragglingCache>> straggling_;
    std::map<std::string, std::unique_ptr<calc::Table>> loaded_;
};

// The refusal of unit, a length or a stopping power per length, for a table without density, with
// how at and range-to-energy take one (--density).
std::string NoDensityError(const calc::Table& table, const calc::Unit& unit);

// The length unit of the text output for a table: the one asked for, else um when the table has
// a density, else g/cm2.
calc::Unit LengthUnitFor(const CalcContext& context, const calc::Table& table);

}  // namespace alpharange::tools
