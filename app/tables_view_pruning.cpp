#include "app/tables_view_pruning.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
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
    ::rewinddir(
        dir);  // the copy shares the position of fd, which an earlier listing left at the end
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

// What lies in the view open as fd that the program does not make there: the path below the
// view of the first thing that is neither a link, nor its ".complete", nor its qe or qec folder
// holding links only; "" when there is nothing else.
std::string Foreign(int fd) {
    for (const std::string& entry : Entries(fd)) {
        struct stat st {};
        if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone
        if (S_ISLNK(st.st_mode) || (entry == ".complete" && S_ISREG(st.st_mode))) continue;
        if ((entry != "qe" && entry != "qec") || !S_ISDIR(st.st_mode)) return entry;
        const int kind =
            ::openat(fd, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (kind < 0) return entry;
        std::string found;
        for (const std::string& table : Entries(kind)) {
            struct stat t {};
            if (::fstatat(kind, table.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISLNK(t.st_mode)) {
                found = entry + "/" + table;
                break;
            }
        }
        ::close(kind);
        if (!found.empty()) return found;
    }
    return {};
}

// Unlinks the links in the folder open as fd.
void UnlinkLinks(int fd) {
    for (const std::string& entry : Entries(fd)) {
        struct stat st {};
        if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            ::unlinkat(fd, entry.c_str(), 0);
    }
}

// Takes apart the view, the folder name of the folder open as parent, when it holds only what
// the program makes there: its links and those of its qe and qec, those two folders, its
// ".complete" last, then the folder. Each step works on the folder opened, never through a
// link: a link is unlinked, a link to a folder is not entered, and only links, the two folders
// and the mark are ever removed, so anything that appears meanwhile stays (with the folders
// holding it). A view holding anything else is left untouched. Gives the path below the view of
// what made it stay, "" when it is gone or was never there.
std::string RemoveView(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    if (std::string foreign = Foreign(fd); !foreign.empty()) {
        ::close(fd);
        return foreign;
    }
    UnlinkLinks(fd);
    for (const char* kind : {"qe", "qec"}) {
        const int sub = ::openat(fd, kind, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        UnlinkLinks(sub);
        ::close(sub);
        ::unlinkat(fd, kind, AT_REMOVEDIR);
    }
    std::string left = Foreign(fd);  // what came meanwhile keeps the mark, and the view
    if (left.empty()) ::unlinkat(fd, ".complete", 0);
    ::close(fd);
    // a folder that fails to go holds what came after the look above: the next pruning tells
    if (left.empty()) ::unlinkat(parent, name, AT_REMOVEDIR);
    return left;
}

// Says once on standard error that the view at path was left in place because of what.
void ReportLeft(const std::string& path, const std::string& what) {
    static std::set<std::string> reported;
    if (!reported.insert(path).second) return;
    std::fprintf(stderr,
                 "alpharange: left the table view %s in place: it holds '%s', which the program "
                 "did not put there\n",
                 path.c_str(), what.c_str());
}

// RemoveView, reporting what was left of the view at path.
void RemoveViewAt(int parent, const std::string& name, const std::string& path) {
    const std::string left = RemoveView(parent, name.c_str());
    if (!left.empty()) ReportLeft(path, left);
}

}  // namespace

void PruneTablesViews(const QString& cache, const QString& keep) {
    const int fd = ::open(QFile::encodeName(cache).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string kept = QFile::encodeName(keep).toStdString();
    const std::string cachePath = QFile::encodeName(cache).toStdString();
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : Entries(fd)) {
        const bool view = IsViewName(name), building = IsBuildingName(name);
        if (name == kept || (!view && !building)) continue;
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const bool old = now - st.st_mtime > LeftoverViewAgeSeconds;
        if (building) {
            if (old) RemoveViewAt(fd, name, cachePath + "/" + name);
            continue;
        }
        const int folder =
            ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        const int mark = ::openat(folder, ".complete", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (mark >= 0) {
            // a running program holds its view's ".complete" shared: this fails while one does
            if (::flock(mark, LOCK_EX | LOCK_NB) == 0)
                RemoveViewAt(fd, name, cachePath + "/" + name);
            ::close(mark);
        } else if (errno == ENOENT && old) {
            RemoveViewAt(fd, name, cachePath + "/" + name);  // left half-removed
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
    RemoveViewAt(fd, p.substr(slash + 1), p);
    ::close(fd);
}

}  // namespace alpharange
