// The table catalogue: which folders are searched, and what they hold.
#include "calc/table_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "calc/message_text.h"
#include "calc/table.h"
#include "data/ascii_text.h"
#include "data/user_tables_folder.h"

namespace alpharange::calc {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string FileName(const TableEntry& e) { return fs::path(e.path).filename().string(); }

// qe first, then by file name ignoring case (and then exactly, for a stable order).
bool ListedBefore(const TableEntry& a, const TableEntry& b) {
    if (a.element != b.element) return a.element;
    const std::string na = FileName(a), nb = FileName(b);
    const std::string la = AsciiLower(na), lb = AsciiLower(nb);
    return la != lb ? la < lb : na < nb;
}

// A folder as messages name it, quoted, "." by the working directory's absolute path.
std::string FolderShown(const std::string& folder) {
    std::error_code ec;
    const fs::path here = folder == "." ? fs::current_path(ec) : fs::path(folder);
    return "'" + Quoted(ec ? folder : here.string(), 200) + "'";
}

}  // namespace

std::vector<std::string> BundledBesideProgram(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    std::vector<std::string> folders;
    for (const char* relative : {"../share/alpharange/tables", "../tables"})
        folders.push_back((fs::path(programFolder) / relative).lexically_normal().string());
    return folders;
}

bool HasTableFolders(const std::string& folder) {
    return IsFolder(fs::path(folder) / "qe") || IsFolder(fs::path(folder) / "qec");
}

TablesPlaces PlacesFor(std::vector<std::string> bundledCandidates,
                       const std::string& tablesOption) {
    TablesPlaces places;
    if (!tablesOption.empty()) {
        places.explicitFolder = tablesOption;
        places.explicitFrom = "--tables";
    } else if (const char* variable = std::getenv("ALPHARANGE_TABLES");
               variable && variable[0] != '\0') {
        places.explicitFolder = variable;
        places.explicitFrom = "ALPHARANGE_TABLES";
    }
    places.userFolder = UserTablesFolder();
    places.bundledCandidates = std::move(bundledCandidates);
    return places;
}

std::vector<TableEntry> MergedTables(const std::string& bundled, const std::string& user,
                                     TableOrigin bundledOrigin) {
    // keyed by kind and file name: the user's entry, put in last, replaces the bundled one
    std::map<std::pair<bool, std::string>, TableEntry> byName;
    for (const auto& [folder, origin] :
         {std::pair{bundled, bundledOrigin}, std::pair{user, TableOrigin::User}}) {
        if (folder.empty()) continue;
        for (TableEntry& e : ListTables(folder, origin)) {
            const auto key = std::pair{e.element, FileName(e)};
            byName.insert_or_assign(key, std::move(e));
        }
    }
    std::vector<TableEntry> tables;
    tables.reserve(byName.size());
    for (auto& [key, e] : byName) tables.push_back(std::move(e));
    std::sort(tables.begin(), tables.end(), ListedBefore);
    return tables;
}

TableCatalogue CatalogueOf(const TablesPlaces& places) {
    TableCatalogue c;
    if (!places.explicitFolder.empty()) {
        c.searched.push_back({places.explicitFolder, TableOrigin::Folder,
                              "the folder " + places.explicitFrom + " names"});
        c.bundledLeftOut = places.explicitFrom + " names the folder to use in their place";
        c.tables = ListTables(places.explicitFolder, TableOrigin::Folder);
        return c;
    }
    // The user's own tables are listed beside whichever set is used: a person who made a table
    // finds it wherever the program was started from.
    const bool user = !places.userFolder.empty() && IsFolder(places.userFolder);
    if (user)
        c.searched.push_back({places.userFolder, TableOrigin::User, "the user's table folder"});
    if (HasTableFolders(places.workingFolder)) {
        c.searched.push_back({places.workingFolder, TableOrigin::Folder, "the working directory"});
        c.baseFolder = places.workingFolder;
        c.bundledLeftOut =
            "the working directory has a qe or qec folder of its own, which is used in their place";
        c.tables = MergedTables(places.workingFolder, user ? places.userFolder : std::string(),
                                TableOrigin::Folder);
        return c;
    }
    for (const std::string& candidate : places.bundledCandidates) {
        if (IsFolder(candidate)) {
            c.bundledFolder = fs::path(candidate).lexically_normal().string();
            break;
        }
    }
    if (c.bundledFolder.empty()) {
        std::string looked;
        for (const std::string& candidate : places.bundledCandidates)
            looked += (looked.empty() ? "" : ", ") + FolderShown(candidate);
        c.bundledLeftOut =
            looked.empty() ? "none is installed" : "none is installed (no folder " + looked + ")";
    } else {
        c.searched.push_back({c.bundledFolder, TableOrigin::Bundled, "the bundled tables"});
    }
    c.baseFolder = c.bundledFolder;
    c.tables = MergedTables(c.bundledFolder, user ? places.userFolder : std::string());
    return c;
}

std::string TableCatalogue::SingleFolder() const {
    return searched.size() == 1 ? searched.front().path : std::string();
}

std::string TableCatalogue::Description() const {
    std::string out = "searched ";
    if (searched.empty()) out += "no folder";
    for (std::size_t k = 0; k < searched.size(); ++k) {
        if (k > 0) out += " and ";
        out += "qe and qec of " + searched[k].what + " " + FolderShown(searched[k].path);
    }
    if (!bundledLeftOut.empty()) out += "; the bundled tables were left out: " + bundledLeftOut;
    return out;
}

Result<std::string> FindTable(std::string_view name, const TableCatalogue& catalogue) {
    return FindTable(name, catalogue.tables, catalogue.Description());
}

std::vector<MaterialListing> ListMaterials(const TableCatalogue& catalogue) {
    std::vector<MaterialListing> out;
    out.reserve(catalogue.tables.size());
    for (const TableEntry& e : catalogue.tables) {
        MaterialListing m{e, std::nullopt};
        if (const Result<Table> table = LoadTable(e.path); table) m.density = table->density();
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace alpharange::calc
