// Where the tables are: the folders every front end searches, in one order, and the tables found
// there. The program's windows, alpharange-calc and the Python module all ask this catalogue.
//
// The folders:
//  1. an explicit folder (alpharange-calc --tables DIR, else the variable ALPHARANGE_TABLES),
//     alone: the one folder the user asked for;
//  2. else the user's table folder (data/user_tables_folder.h), merged with the working
//     directory's tables when it has a folder qe or qec, else with the bundled tables (the
//     installed set, else the one built beside the program): a user's table takes the place of
//     one of the same file name there.
// A folder's tables are the files *.qe of its qe and *.qec of its qec (letter case of the
// extension ignored, regular files or links to them, none hidden).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/table_finder.h"

namespace alpharange::calc {

// Where the catalogue may look; what a front end fills in (or PlacesFor does).
struct TablesPlaces {
    std::string explicitFolder;  // "" none
    std::string explicitFrom;    // what named it: "--tables", "ALPHARANGE_TABLES"
    std::string workingFolder = ".";
    std::string userFolder;                      // "" none
    std::vector<std::string> bundledCandidates;  // the first that is a folder is used (its ".."
                                                 // taken away, as messages show it)
};

// The places for a front end: ALPHARANGE_TABLES when set (unless tablesOption names a folder),
// the working directory, UserTablesFolder(), and bundledCandidates.
TablesPlaces PlacesFor(std::vector<std::string> bundledCandidates,
                       const std::string& tablesOption = "");

// The bundled sets seen from a program whose executable lies in programFolder: the installed
// one (programFolder/../share/alpharange/tables), then the one built beside it (../tables).
std::vector<std::string> BundledBesideProgram(const std::string& programFolder);

// A folder the tables came from.
struct SearchedFolder {
    std::string path;
    TableOrigin origin = TableOrigin::Folder;
    std::string what;  // as messages name it: "the working directory", "the bundled tables"...
};

struct TableCatalogue {
    std::vector<SearchedFolder> searched;  // in order; the user's folder only when it exists
    std::string bundledFolder;             // the bundled set in use; "" when left out or none
    std::string baseFolder;      // what the user's tables are merged with: the working directory
                                 // ("."), the bundled set, or "" (an explicit folder, or none)
    std::string bundledLeftOut;  // why the bundled tables are not listed; "" when they are
    std::vector<TableEntry> tables;  // qe first, each kind by file name ignoring case

    // The one folder whose qe and qec hold every table listed; "" when the tables come from the
    // user's folder and the bundled set together (or from none).
    std::string SingleFolder() const;
    // "searched ...; <why the bundled tables are left out>", for messages.
    std::string Description() const;
};

TableCatalogue CatalogueOf(const TablesPlaces& places);

// Whether folder has a folder qe or qec (what makes the working directory's tables used).
bool HasTableFolders(const std::string& folder);

// The tables of user merged with those of bundled (either may be ""): the user's in place of a
// bundled one of the same file name. bundled's tables are marked as coming from bundledOrigin.
std::vector<TableEntry> MergedTables(const std::string& bundled, const std::string& user,
                                     TableOrigin bundledOrigin = TableOrigin::Bundled);

// The path of the table name means (FindTable), a miss naming the folders searched.
Result<std::string> FindTable(std::string_view name, const TableCatalogue& catalogue);

// What a list of materials shows of a table.
struct MaterialListing {
    TableEntry entry;
    std::optional<double> density;  // g/cm3; none when the table states none or cannot be read
};
std::vector<MaterialListing> ListMaterials(const TableCatalogue& catalogue);

}  // namespace alpharange::calc
