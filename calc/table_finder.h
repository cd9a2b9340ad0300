// Finding a material's table by name among the tables the program lists.
//
// The tables are the files *.qe in folder qe and *.qec in folder qec (letter case of the
// extension ignored, regular files or links to them) of the working directory when it has either
// folder, else of the installed set <exe>/../share/alpharange/tables, else of the set built
// beside the program, <exe>/../tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"

namespace alpharange::calc {

struct TableEntry {
    std::string path;   // folder/qe/26-Fe.qe
    std::string stem;   // 26-Fe
    std::string title;  // line 2, IRON; "" when unreadable
};

// The folder that holds qe and qec for a program whose executable lies in exeDir: "." when the
// working directory has either, else the first of the installed and the built set that exists,
// else "." (no tables).
std::string TablesFolder(const std::string& exeDir);

// The folder of the running executable ("" when it cannot be told).
std::string ExecutableFolder();

// The tables in folder, qe first, each folder's files by name ignoring case.
std::vector<TableEntry> ListTables(const std::string& folder);

// The path of the table that name means. name is a path when a file exists there (or it holds a
// "/"); otherwise it is matched, ignoring ASCII letter case, against each table's title, file name
// without extension, the title's part before its first comma ("water" is "WATER, LIQUID") and an
// element file's symbol ("fe" is "26-Fe"): one exact match wins, else one table whose title or
// name begins with it. Fails with the nearest titles when nothing matches ("no table is called
// 'watr'; nearest: WATER, LIQUID; WATER VAPOR; ...") and with the candidates when several do.
Result<std::string> FindTable(std::string_view name, const std::vector<TableEntry>& tables);

}  // namespace alpharange::calc
