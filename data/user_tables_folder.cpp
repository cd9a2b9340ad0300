#include "data/user_tables_folder.h"

#include <cctype>
#include <cstdlib>

#include "data/replace_file.h"

namespace alpharange {

std::string UserTablesFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/alpharange/tables";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/alpharange/tables";
    return "";
}

std::string TableFileNameForTitle(const std::string& title, bool element) {
    std::string name;
    for (char c : title) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || u < 0x20 || u == 0x7f) {
            name += '-';
        } else if (u < 0x80) {
            name += static_cast<char>(name.empty() ? std::toupper(u) : std::tolower(u));
        } else {
            name += c;
        }
    }
    if (name.empty() || name == "." || name == "..") name = "Material";
    return name + (element ? ".qe" : ".qec");
}

std::string TitleFileNameProblem(const std::string& name) {
    if (name.size() > kMaxFileNameBytes) {
        return "the title is too long for a file name (" + std::to_string(name.size()) +
               " bytes, at most " + std::to_string(kMaxFileNameBytes) + ")";
    }
    if (name.starts_with('.')) return "the title begins with '.', which would hide the file";
    return "";
}

}  // namespace alpharange
