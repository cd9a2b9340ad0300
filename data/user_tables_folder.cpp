#include "data/user_tables_folder.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

UserTableFile UserTableFileFor(const std::string& title, bool element) {
    const std::string folder = UserTablesFolder();
    if (folder.empty()) return {"", "neither XDG_DATA_HOME nor HOME is set"};
    const std::string name = TableFileNameForTitle(title, element);
    if (name.size() > 255) {
        return {"", "the title is too long for a file name (" + std::to_string(name.size()) +
                        " bytes, at most 255)"};
    }
    return {folder + (element ? "/qe/" : "/qec/") + name, ""};
}

std::string PrepareTableTarget(const std::string& path, bool replace,
                               const std::string& replaceHint) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) return path + ": is a folder; give a file name";
    if (fs::exists(target, ec) && !replace) {
        return path + ": exists and is left alone; " + replaceHint + " to replace it";
    }
    const fs::path folder = target.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            return folder.string() + ": cannot create folder" +
                   (ec ? ": " + ec.message() : std::string());
        }
    }
    return "";
}

}  // namespace alpharange
