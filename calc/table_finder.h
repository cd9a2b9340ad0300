// Finding a material's table by name among listed tables, and listing the tables of a folder.
// Which folders are listed is the catalogue's (calc/table_catalogue.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"

namespace alpharange::calc {

// Where a table comes from: a folder named or found in the working directory, the user's own
// table folder, or the bundled (installed or built) set.
enum class TableOrigin { Folder, User, Bundled };

// "folder", "user", "bundled".
std::string_view OriginName(TableOrigin origin);

struct TableEntry {
    std::string path;      // folder/qe/26-Fe.qe
    std::string stem;      // 26-Fe
    std::string title;     // line 2, IRON; "" when unreadable
    bool element = false;  // in qe (an element), else in qec (a compound or mixture)
    TableOrigin origin = TableOrigin::Folder;
};

// The folder of the running executable ("" when it cannot be told).
std::string ExecutableFolder();

// The tables in folder, qe first, each folder's files by name ignoring case (hidden ones left
// out), each marked as coming from origin.
std::vector<TableEntry> ListTables(const std::string& folder,
                                   TableOrigin origin = TableOrigin::Folder);

// The path of the table that name means. name is a path when a file exists there (or it holds a
// "/"); otherwise it is matched, ignoring ASCII letter case, against each table's title, file name
// without extension, the title's part before its first comma ("water" is "WATER, LIQUID") and an
// element file's symbol ("fe" is "26-Fe"). A whole title or file name comes first, then a short
// name, then the beginning of a title or file name: the first of these that any table answers to
// decides, and one table answering there wins. Where a user's table answers as well as exactly one
// bundled or named folder's table, that one wins: a user's table never makes a bundled name
// ambiguous. Fails with the nearest titles when nothing matches ("no table is called
// 'watr'; nearest: WATER, LIQUID; WATER VAPOR; ...") and with the candidates when several do
// (each with where it comes from when they come from different places);
// where, when given, says which folders were searched and ends a miss ("... (searched ...)").
Result<std::string> FindTable(std::string_view name, const std::vector<TableEntry>& tables,
                              std::string_view where = {});

}  // namespace alpharange::calc
