// The user's own table folder: the XDG data directory of the program, with qe and qec beside each
// other as in the bundled set.
#pragma once

#include <string>

#include "data/result.h"

namespace alpharange {

// $XDG_DATA_HOME/alpharange/tables when XDG_DATA_HOME is an absolute path, otherwise
// $HOME/.local/share/alpharange/tables; "" when neither is set.
std::string UserTablesFolder();

// The file name of a table for a material of this title, as the bundled tables are named: the
// title with only its first letter in upper case, a '/' or a control character as '-', and ".qe"
// for an element or ".qec" otherwise ("WATER, LIQUID" -> "Water, liquid.qec").
std::string TableFileNameForTitle(const std::string& title, bool element);

// Why a table cannot be named after its title (the name TableFileNameForTitle gives): a name
// longer than a folder takes (255 bytes), or one beginning with '.', which would hide the file.
// Refused with the reason, none when it can.
Result<void> TitleFileNameProblem(const std::string& name);

// Where a user's table of this title goes in the user's table folder: its qe or qec folder and
// the file TableFileNameForTitle names; or why there is none (no folder, or a name longer than a
// file name may be).
Result<std::string> UserTableFileFor(const std::string& title, bool element);

// Makes ready to write a table to path: refuses what WriteFileAtomically would (a folder, a link,
// a device; an existing file unless replace, the message ending in how to replace it,
// replaceHint: "give --force"), and creates the folders above it. Refused with the one-line
// reason. The write itself must keep to the same choice, {replace, replaceHint}: what comes to
// the path meanwhile is refused by it.
Result<void> PrepareTableTarget(const std::string& path, bool replace,
                                const std::string& replaceHint);

}  // namespace alpharange
