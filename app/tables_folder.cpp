#include "app/tables_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>
#include <set>
#include <string>

#include "data/user_tables_folder.h"

namespace alpharange {
namespace {

const char* const kKinds[] = {"qe", "qec"};

bool HasTables(const QString& folder) {
    for (const char* kind : kKinds) {
        const QDir d(QDir(folder).filePath(QLatin1String(kind)));
        if (d.exists() && !d.entryList(QDir::Files).isEmpty()) return true;
    }
    return false;
}

}  // namespace

QStringList BundledTablesFolders(const QString& exeDir) {
    const QDir exe(exeDir);
    return {QDir::cleanPath(exe.filePath(QStringLiteral("../share/alpharange/tables"))),
            QDir::cleanPath(exe.filePath(QStringLiteral("../tables")))};
}

QString UserTablesFolderPath() { return QFile::decodeName(UserTablesFolder().c_str()); }

bool MakeMergedTablesView(const QString& bundled, const QString& user, const QString& viewDir) {
    for (const char* kind : kKinds) {
        const std::string view = QFile::encodeName(viewDir).toStdString() + "/" + kind;
        if (::mkdir(view.c_str(), 0700) != 0 && errno != EEXIST) return false;
        // bundled first, so that a user's file of the same name replaces its link
        std::set<std::string> made;
        for (const QString& source : {bundled, user}) {
            if (source.isEmpty()) continue;
            const std::string from = QFile::encodeName(source).toStdString() + "/" + kind;
            DIR* dir = ::opendir(from.c_str());
            if (!dir) continue;
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                const std::string target = from + "/" + name, link = view + "/" + name;
                struct stat st;
                if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
                if (!made.insert(name).second) ::unlink(link.c_str());
                if (::symlink(target.c_str(), link.c_str()) != 0) {
                    ::closedir(dir);
                    return false;
                }
            }
            ::closedir(dir);
        }
    }
    return true;
}

QString UseBundledTablesIfNeeded(const QString& exeDir, const QString& userFolder) {
    if (QFileInfo(QStringLiteral("qe")).isDir() || QFileInfo(QStringLiteral("qec")).isDir())
        return QDir::currentPath();
    QString bundled;
    for (const QString& folder : BundledTablesFolders(exeDir)) {
        if (QFileInfo(folder).isDir()) {
            bundled = folder;
            break;
        }
    }
    if (!userFolder.isEmpty() && HasTables(userFolder)) {
        static std::unique_ptr<QTemporaryDir> view;
        // in memory where the session has a runtime folder (tmpfs), else the temporary folder
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        view = QFileInfo(runtime).isDir() && QFileInfo(runtime).isAbsolute()
                   ? std::make_unique<QTemporaryDir>(runtime + QStringLiteral("/alpharange-XXXXXX"))
                   : std::make_unique<QTemporaryDir>();
        if (view->isValid() && MakeMergedTablesView(bundled, userFolder, view->path()) &&
            QDir::setCurrent(view->path()))
            return QDir::currentPath();
    }
    if (!bundled.isEmpty()) QDir::setCurrent(bundled);
    return QDir::currentPath();
}

QString UseBundledTablesIfNeeded(const QString& exeDir) {
    return UseBundledTablesIfNeeded(exeDir, UserTablesFolderPath());
}

}  // namespace alpharange
