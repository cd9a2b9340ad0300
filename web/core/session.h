// What the page's calls share: the catalogue over the module's file system and the tables and
// stragglings loaded from it, each once until a table is added or removed.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "calc/straggling.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"

namespace alpharange::web {

// Where the bundled tables are put in the module's file system; the user's own go to the user's
// table folder, which the module's environment places under /home/web.
inline constexpr const char* BundledFolder = "/tables";

class Session {
  public:
    Session();

    const calc::TableCatalogue& Catalogue();

    // The table name means, loaded once; density (g/cm3) in place of the file's when given.
    struct Loaded {
        const calc::Table* table = nullptr;
        std::string error;
    };
    Loaded Load(const std::string& name, std::optional<double> density);

    // The straggling over table, from the composition on its line 3; none, and why, without.
    struct StragglingFound {
        const calc::Straggling* straggling = nullptr;
        std::string why;
    };
    StragglingFound StragglingOf(const calc::Table& table);
    // The table's straggling cache, the one a stack's evaluation reads.
    const calc::StragglingCache& CacheOf(const calc::Table& table);

    // After a table file was written or removed: everything is read anew.
    void Forget();

  private:
    std::optional<calc::TableCatalogue> catalogue_;
    std::map<std::string, std::unique_ptr<calc::Table>> loaded_;
    std::map<const calc::Table*, std::unique_ptr<calc::StragglingCache>> straggling_;
};

}  // namespace alpharange::web
