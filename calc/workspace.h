// The tables a front end works with: the catalogue it lists, each table it has loaded by name and
// density (read once however often it is asked for), and the straggling over each. The window,
// alpharange-calc, the Python module, the page and the Monte Carlo's target building all hold one
// and ask it, so that a name, a density and a composition mean the same table and the same
// straggling everywhere.
//
// A loaded table is given as a shared, immutable value with its own straggling cache (built once,
// whichever thread asks): what holds it may keep it past ForgetLoaded and use it from any thread.
// The workspace itself is used by one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calc/result.h"
#include "calc/straggling.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"

namespace alpharange::calc {

// A table as the workspace gives it: the table and the straggling from its line 3.
struct LoadedTable {
    explicit LoadedTable(Table t) : table(std::move(t)) {}
    Table table;
    StragglingCache straggling;
};

// Which step refused a table: finding its name, reading its file, or taking the density.
enum class OpenStep { Find, Read, Density };

class Workspace {
  public:
    // Over the catalogue of places, listed when first needed (and again after Forget).
    explicit Workspace(TablesPlaces places);
    // Over a catalogue given whole; Forget keeps it.
    explicit Workspace(TableCatalogue catalogue);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const TableCatalogue& Catalogue();

    // The table name means (FindTable over the catalogue: a title, a file name, a path), with
    // density (g/cm3) in place of the file's when given; read once per name and density. A
    // refusal is the message of the step that refused, which refusedAt is set to when given.
    Result<std::shared_ptr<const LoadedTable>> Open(std::string_view name,
                                                    std::optional<double> density,
                                                    OpenStep* refusedAt = nullptr);
    // A table no file holds (one the model computes from a formula), held under key as a loaded
    // table is: made by make the first time it is asked for, given again while held, dropped by
    // ForgetLoaded; its straggling is its own cache's. A refusal of make is not held.
    Result<std::shared_ptr<const LoadedTable>> Made(const std::string& key,
                                                    const std::function<Result<Table>()>& make);

    // The same as Open, the table alone (valid until ForgetLoaded or Forget).
    Result<const Table*> Load(std::string_view name, std::optional<double> density);

    // A formula or weight fractions for the tables that state no composition on line 3.
    void SetComposition(std::optional<std::string> composition);
    const std::optional<std::string>& Composition() const { return composition_; }

    // The straggling cache of table: from its line 3, or from the composition set when the table
    // states none or when overrides (a command about one table, which the composition names).
    // For a table the workspace did not load, a cache of its own, kept until ForgetLoaded.
    const StragglingCache& StragglingCacheOf(const Table& table, bool overrides = false);
    // The straggling over table from that cache, or why there is none.
    Result<const Straggling*> StragglingOf(const Table& table, bool overrides = false);

    // How many tables are held (each density a name is asked with is one).
    std::size_t LoadedCount() const { return loaded_.size(); }
    // Drops every table loaded and its straggling; what Load gave is no longer valid (what Open
    // gave is, for as long as it is held). A long stack calls it between blocks of layers, so that
    // memory stays bounded however many densities it names.
    void ForgetLoaded();
    // After a table file was written or removed: the catalogue is listed anew too.
    void Forget();

  private:
    std::optional<TablesPlaces> places_;
    std::optional<TableCatalogue> catalogue_;
    std::optional<std::string> composition_;
    std::map<std::string, std::shared_ptr<const LoadedTable>> loaded_;
    std::map<const Table*, const LoadedTable*> owned_;
    std::map<std::pair<const Table*, bool>, std::unique_ptr<StragglingCache>> other_;  // given?
};

}  // namespace alpharange::calc
