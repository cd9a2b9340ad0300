// The tables the page's calls share: one workspace (calc/workspace.h) over the module's file
// system, its catalogue and the tables and stragglings loaded from it kept until a table file is
// written or removed.
#pragma once

#include <string>

#include "calc/workspace.h"

namespace alpharange::web {

// Where the bundled tables are put in the module's file system; the user's own go to the user's
// table folder, which the module's environment places under /home/web.
inline constexpr const char* BundledFolder = "/tables";

// A message of the library in the page's words: the user's table folder in the module's own file
// system, which the page's user never sees, is named as the page shows it (their own materials,
// kept in this browser; a table of theirs by its file name).
std::string InPageWords(const std::string& message);

// The page's workspace, made at the first call.
calc::Workspace& PageTables();

}  // namespace alpharange::web
