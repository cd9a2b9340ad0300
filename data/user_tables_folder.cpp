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

Result<void> TitleFileNameProblem(const std::string& name) {
    if (name.size() > kMaxFileNameBytes) {
        return Error{"the title is too long for a file name (" + std::to_string(name.size()) +
                     " bytes, at most " + std::to_string(kMaxFileNameBytes) + ")"};
    }
    if (name.starts_with('.')) return Error{"the title begins with '.', which would hide the file"};
    return {};
}

Result<std::string> UserTableFileFor(const std::string& title, bool element) {
    const std::string folder = UserTablesFolder();
    if (folder.empty()) return Error{"neither XDG_DATA_HOME nor HOME is set"};
    const std::string name = TableFileNameForTitle(title, element);
    if (const Result<void> allowed = TitleFileNameProblem(name); !allowed) return allowed.failure();
    return folder + (element ? "/qe/" : "/qec/") + name;
}

Result<void> PrepareTableTarget(const std::string& path, bool replace,
                                const std::string& replaceHint) {
    namespace fs = std::filesystem;
    if (const Result<void> free = CheckWriteTarget(path, {replace, replaceHint}); !free)
        return free;
    const fs::path target(path);
    std::error_code ec;
    const fs::path folder = target.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            return Error{folder.string() + ": cannot create folder" +
                         (ec ? ": " + ec.message() : std::string())};
        }
    }
    return {};
}

}  // namespace alpharange
