// The user's own table folder: the XDG data directory of the program, with qe and qec beside each
// other as in the bundled set.
#pragma once

#include <string>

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
// "" when it can.
std::string TitleFileNameProblem(const std::string& name);

// Where a user's table of this title goes in the user's table folder: its qe or qec folder and
// the file TableFileNameForTitle names. error says why there is none (no folder, or a name
// longer than a file name may be), and path is then "".
struct UserTableFile {
    std::string path;
    std::string error;
};
UserTableFile UserTableFileFor(const std::string& title, bool element);

// Makes ready to write a table to path: refuses a folder, and an existing file unless replace
// (the message ends in how to replace it, replaceHint: "give --force"), and creates the
// folders above it. "" when path may be written, else the one-line reason.
std::string PrepareTableTarget(const std::string& path, bool replace,
                               const std::string& replaceHint);

}  // namespace alpharange
