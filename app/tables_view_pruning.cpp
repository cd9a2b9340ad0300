#include "app/tables_view_pruning.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace alpharange {
namespace {

// A view's name: the first 20 hexadecimal digits of its key's hash.
bool IsViewName(const std::string& name) {
    if (name.size() != 20) return false;
    for (const char c : name) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool IsBuildingName(const std::string& name) { return name.rfind("building-", 0) == 0; }

// The names in the folder open as fd, but "." and "..".
std::vector<std::string> Entries(int fd) {
    std::vector<std::string> names;
    const int copy = ::dup(fd);  // closedir closes what it was given
    if (copy < 0) return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

// Removes the folder name of the folder open as parent: the folders in it (down to depth levels)
// with what they hold, then its links and files, ".complete" last, then the folder itself. Each
// step works on the folder opened, never through a link: a link is unlinked, a link to a folder
// is not entered, and a folder that took the name meanwhile is left (it is not empty). Folders
// deeper than depth are left, and so is the folder holding them.
void RemoveTree(int parent, const char* name, int depth) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    const std::vector<std::string> names = Entries(fd);
    bool complete = false;
    for (const bool folders : {true, false}) {
        for (const std::string& entry : names) {
            struct stat st {};
            if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode) != folders) continue;
            if (folders) {
                if (depth > 1) RemoveTree(fd, entry.c_str(), depth - 1);
            } else if (entry == ".complete") {
                complete = true;
            } else {
                ::unlinkat(fd, entry.c_str(), 0);
            }
        }
    }
    if (complete) ::unlinkat(fd, ".complete", 0);
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

constexpr int ViewDepth = 2;  // the view, and its qe and qec

}  // namespace

void PruneTablesViews(const QString& cache, const QString& keep) {
    const int fd = ::open(QFile::encodeName(cache).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string kept = QFile::encodeName(keep).toStdString();
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : Entries(fd)) {
        const bool view = IsViewName(name), building = IsBuildingName(name);
        if (name == kept || (!view && !building)) continue;
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const bool old = now - st.st_mtime > LeftoverViewAgeSeconds;
        if (building) {
            if (old) RemoveTree(fd, name.c_str(), ViewDepth);
            continue;
        }
        const int folder =
            ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        const int mark = ::openat(folder, ".complete", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (mark >= 0) {
            // a running program holds its view's ".complete" shared: this fails while one does
            if (::flock(mark, LOCK_EX | LOCK_NB) == 0) RemoveTree(fd, name.c_str(), ViewDepth);
            ::close(mark);
        } else if (errno == ENOENT && old) {
            RemoveTree(fd, name.c_str(), ViewDepth);  // left half-removed
        }
        ::close(folder);
    }
    ::close(fd);
}

void RemoveTablesView(const QString& path) {
    const std::string p = QFile::encodeName(path).toStdString();
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return;
    const std::string parent = slash == 0 ? "/" : p.substr(0, slash);
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    RemoveTree(fd, p.c_str() + slash + 1, ViewDepth);
    ::close(fd);
}

}  // namespace alpharange
