#include "data/user_tables_folder.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

UserTableFile UserTableFileFor(const std::string& title, bool element) {
    const std::string folder = UserTablesFolder();
    if (folder.empty()) return {"", "neither XDG_DATA_HOME nor HOME is set"};
    const std::string name = TableFileNameForTitle(title, element);
    if (const std::string problem = TitleFileNameProblem(name); !problem.empty()) return {"", problem};
    return {folder + (element ? "/qe/" : "/qec/") + name, ""};
}

std::string PrepareTableTarget(const std::string& path, bool replace,
                               const std::string& replaceHint) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (fs::is_directory(status)) return path + ": is a folder; give a file name";
    // a link counts as an existing file, even one that points nowhere
    if (fs::exists(status) && !replace) {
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
