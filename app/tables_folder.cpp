#include "app/tables_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "app/tables_view_pruning.h"
#include "calc/table_catalogue.h"
#include "data/user_tables_folder.h"

namespace alpharange {
namespace {

const char* const kKinds[] = {"qe", "qec"};

// Makes path and the folders above it that are missing, each readable by its owner alone.
bool MakePrivateFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void LockShared(int fd) {
    // where the file system has no locks the view is used unlocked: no pruner can lock it either
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

// Opens the ".complete" of the view at view and holds it locked shared, which keeps the view
// from being pruned while the descriptor stays open. Gives the descriptor, or -1 when there is
// no complete view there, or it was taken apart while the lock was awaited.
int HoldCompleteView(const std::string& view) {
    const int mark = ::open((view + "/.complete").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (mark < 0) return -1;
    LockShared(mark);
    struct stat st {};
    if (::fstat(mark, &st) != 0 || st.st_nlink == 0) {
        ::close(mark);
        return -1;
    }
    return mark;
}

// The ".complete" of the view this program uses, held for as long as it runs.
int heldView = -1;

// Makes mark the view held, in place of the one held before.
void Hold(int mark) {
    if (heldView >= 0) ::close(heldView);
    heldView = mark;
}

}  // namespace

bool MakeMergedTablesView(const QString& bundled, const QString& user, const QString& viewDir) {
    const std::string root = QFile::encodeName(viewDir).toStdString();
    for (const char* kind : kKinds) {
        if (::mkdir((root + "/" + kind).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    for (const calc::TableEntry& e : calc::MergedTables(QFile::encodeName(bundled).toStdString(),
                                                        QFile::encodeName(user).toStdString())) {
        const std::string name = e.path.substr(e.path.rfind('/') + 1);
        const std::string link = root + "/" + (e.element ? "qe" : "qec") + "/" + name;
        if (::symlink(e.path.c_str(), link.c_str()) != 0) return false;
    }
    return true;
}

QStringList TablesViewCacheFolders() {
    QStringList folders;
    const auto absolute = [](const char* variable) {
        const QString path = qEnvironmentVariable(variable);
        return QDir::isAbsolutePath(path) ? path : QString();
    };
    // the session's runtime folder: in memory, the session's own, gone at logout
    if (const QString runtime = absolute("XDG_RUNTIME_DIR");
        !runtime.isEmpty() && QFileInfo(runtime).isDir())
        folders << runtime + QStringLiteral("/alpharange-tables");
    if (const QString cache = absolute("XDG_CACHE_HOME"); !cache.isEmpty()) {
        folders << cache + QStringLiteral("/alpharange/tables-views");
    } else if (const QString home = absolute("HOME"); !home.isEmpty()) {
        folders << home + QStringLiteral("/.cache/alpharange/tables-views");
    }
    return folders;
}

QString CachedMergedTablesView(const QString& bundled, const QString& user, const QString& cache) {
    // the view is named after the four folders and their last changes: a table added, removed or
    // renamed in any of them (alpharange-tables writes by renaming) makes a new one
    QByteArray key;
    for (const QString& source : {bundled, user}) {
        for (const char* kind : kKinds) {
            const std::string folder = QFile::encodeName(source).toStdString() + "/" + kind;
            struct stat st {};
            const bool there = !source.isEmpty() && ::stat(folder.c_str(), &st) == 0;
            key +=
                QByteArray::fromStdString(folder) + ' ' +
                QByteArray::number(there ? static_cast<qlonglong>(st.st_mtim.tv_sec) : -1) + '.' +
                QByteArray::number(there ? static_cast<qlonglong>(st.st_mtim.tv_nsec) : 0) + '\n';
        }
    }
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
    const QString view = cache + QStringLiteral("/") + name;
    const std::string viewPath = QFile::encodeName(view).toStdString();
    const std::string cachePath = QFile::encodeName(cache).toStdString();
    // a few rounds for the rare race with another program making or removing the same view
    for (int round = 0; round < 3; ++round) {
        if (const int mark = HoldCompleteView(viewPath); mark >= 0) {
            Hold(mark);
            return view;
        }
        if (!MakePrivateFolders(cachePath)) return QString();
        // made aside and renamed into place, so that a program started meanwhile never sees half
        std::string building = cachePath + "/building-XXXXXX";
        if (!::mkdtemp(building.data())) return QString();
        int mark = -1;
        const bool made =
            MakeMergedTablesView(bundled, user, QFile::decodeName(building.c_str())) &&
            (mark = ::open((building + "/.complete").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                           0600)) >= 0;
        // held before it shows under its name, so that no pruner takes it from under us
        if (made) LockShared(mark);
        const bool renamed = made && ::rename(building.c_str(), viewPath.c_str()) == 0;
        const int error = errno;
        if (renamed) {
            Hold(mark);
            PruneTablesViews(cache, name);
            return view;
        }
        if (mark >= 0) ::close(mark);
        RemoveTablesView(QFile::decodeName(building.c_str()));
        // a rename fails when another program has put the same view in place meanwhile
        if (!made || (error != ENOTEMPTY && error != EEXIST)) return QString();
    }
    return QString();
}

namespace {

// The catalogue the windows list, as the command and the module would find it from here.
calc::TableCatalogue WindowCatalogue(const QString& exeDir, const QString& userFolder) {
    calc::TablesPlaces places =
        calc::PlacesFor(calc::BundledBesideProgram(QFile::encodeName(exeDir).toStdString()));
    places.userFolder = QFile::encodeName(userFolder).toStdString();
    return calc::CatalogueOf(places);
}

QString Decoded(const std::string& s) { return QString::fromLocal8Bit(s); }

TablesSources SourcesOf(const calc::TableCatalogue& catalogue) {
    TablesSources out;
    QStringList whats, folders;
    for (const calc::SearchedFolder& f : catalogue.searched) {
        whats << Decoded(f.what);
        const QString path =
            f.path == "." ? QDir::currentPath() : QFile::decodeName(f.path.c_str());
        folders << Decoded(f.what) + QStringLiteral(": ") + QDir::toNativeSeparators(path);
    }
    out.line = QStringLiteral("Listed: ") + (whats.isEmpty() ? QStringLiteral("no folder of tables")
                                                             : whats.join(QStringLiteral(" and ")));
    if (!catalogue.bundledLeftOut.empty())
        folders << QStringLiteral("The bundled tables are left out: ") +
                       Decoded(catalogue.bundledLeftOut);
    out.folders = folders.join(QLatin1Char('\n'));
    return out;
}

QString FolderOf(const calc::TableCatalogue& catalogue, const QString& userFolder) {
    const bool users =
        std::any_of(catalogue.tables.begin(), catalogue.tables.end(),
                    [](const calc::TableEntry& e) { return e.origin == calc::TableOrigin::User; });
    if (!users) {
        const std::string folder =
            catalogue.baseFolder.empty() ? catalogue.SingleFolder() : catalogue.baseFolder;
        return folder.empty() ? QStringLiteral(".") : QFile::decodeName(folder.c_str());
    }
    // the working directory's tables, or the bundled set, with the user's beside them
    const QString bundled = catalogue.baseFolder == "."
                                ? QDir::currentPath()
                                : QFile::decodeName(catalogue.baseFolder.c_str());
    // cached and reused while the folders stay as they are; where no cache folder can be used,
    // made afresh for this run only
    for (const QString& cache : TablesViewCacheFolders()) {
        const QString view = CachedMergedTablesView(bundled, userFolder, cache);
        if (!view.isEmpty()) return view;
    }
    static std::unique_ptr<QTemporaryDir> temporary;
    temporary = std::make_unique<QTemporaryDir>();
    if (temporary->isValid() && MakeMergedTablesView(bundled, userFolder, temporary->path()))
        return temporary->path();
    return bundled.isEmpty() ? QStringLiteral(".") : bundled;
}

}  // namespace

TablesSources WindowTablesSources(const QString& exeDir, const QString& userFolder) {
    return SourcesOf(WindowCatalogue(exeDir, userFolder));
}

TablesSources WindowTablesSources(const QString& exeDir) {
    return WindowTablesSources(exeDir, QFile::decodeName(UserTablesFolder().c_str()));
}

QString WindowTablesFolder(const QString& exeDir, const QString& userFolder) {
    return FolderOf(WindowCatalogue(exeDir, userFolder), userFolder);
}

QString WindowTablesFolder(const QString& exeDir) {
    return WindowTablesFolder(exeDir, QFile::decodeName(UserTablesFolder().c_str()));
}

WindowTables WindowTablesOf(const QString& exeDir) {
    const QString userFolder = QFile::decodeName(UserTablesFolder().c_str());
    const calc::TableCatalogue catalogue = WindowCatalogue(exeDir, userFolder);
    return {FolderOf(catalogue, userFolder), SourcesOf(catalogue)};
}

QStringList FoldersNotToSaveIn(const QString& exeDir) {
    QStringList folders = TablesViewCacheFolders();
    for (const std::string& bundled :
         calc::BundledBesideProgram(QFile::encodeName(exeDir).toStdString()))
        folders << QFile::decodeName(bundled.c_str());
    return folders;
}

}  // namespace alpharange
