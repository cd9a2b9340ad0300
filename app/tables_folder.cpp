#include "app/tables_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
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
    const QString complete = view + QStringLiteral("/.complete");
    if (QFileInfo::exists(complete)) return view;
    if (!QDir().mkpath(cache)) return QString();
    // made aside and renamed into place, so that a program started meanwhile never sees half
    QTemporaryDir building(cache + QStringLiteral("/building-XXXXXX"));
    if (!building.isValid() || !MakeMergedTablesView(bundled, user, building.path())) return {};
    QFile mark(building.path() + QStringLiteral("/.complete"));
    if (!mark.open(QIODevice::WriteOnly)) return QString();
    mark.close();
    if (::rename(QFile::encodeName(building.path()).constData(),
                 QFile::encodeName(view).constData()) == 0) {
        building.setAutoRemove(false);
    }
    return QFileInfo::exists(complete) ? view : QString();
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
        // kept in the session's runtime folder (in memory, gone at logout) and reused while the
        // folders stay as they are; without one, made afresh for this run only
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (QFileInfo(runtime).isDir() && QFileInfo(runtime).isAbsolute()) {
            const QString view = CachedMergedTablesView(
                bundled, userFolder, runtime + QStringLiteral("/alpharange-tables"));
            if (!view.isEmpty() && QDir::setCurrent(view)) return QDir::currentPath();
        }
        static std::unique_ptr<QTemporaryDir> temporary;
        temporary = std::make_unique<QTemporaryDir>();
        if (temporary->isValid() && MakeMergedTablesView(bundled, userFolder, temporary->path()) &&
            QDir::setCurrent(temporary->path()))
            return QDir::currentPath();
    }
    if (!bundled.isEmpty()) QDir::setCurrent(bundled);
    return QDir::currentPath();
}

QString UseBundledTablesIfNeeded(const QString& exeDir) {
    return UseBundledTablesIfNeeded(exeDir, UserTablesFolderPath());
}

}  // namespace alpharange
