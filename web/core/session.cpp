// The tables the page's calls share.
#include "web/core/session.h"

#include <cstdlib>

#include "calc/table_catalogue.h"
#include "data/user_tables_folder.h"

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

std::string InPageWords(const std::string& message) {
    const std::string folder = UserTablesFolder();
    const auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    std::string out = replaceAll(message, "qe and qec of the user's table folder '" + folder + "'",
                                 "your own materials (kept in this browser)");
    return replaceAll(std::move(out), folder + "/", "");
}

calc::Workspace& PageTables() {
    static calc::Workspace tables(PagePlaces());
    return tables;
}

}  // namespace alpharange::web
