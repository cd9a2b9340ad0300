// The tables the page's calls share.
#include "web/core/session.h"

#include <cstdlib>

#include "calc/table_catalogue.h"

namespace alpharange::web {
namespace {

// The user's tables live where the library looks for them, in the module's own file system.
calc::TablesPlaces PagePlaces() {
    setenv("HOME", "/home/web", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("ALPHARANGE_TABLES");
    return calc::PlacesFor({BundledFolder});
}

}  // namespace

calc::Workspace& PageTables() {
    static calc::Workspace tables(PagePlaces());
    return tables;
}

}  // namespace alpharange::web
