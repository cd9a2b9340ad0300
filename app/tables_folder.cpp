#include "app/tables_folder.h"

#include <QDir>
#include <QFileInfo>

namespace alpharange {

QStringList BundledTablesFolders(const QString& exeDir) {
    const QDir exe(exeDir);
    return {QDir::cleanPath(exe.filePath(QStringLiteral("../share/alpharange/tables"))),
            QDir::cleanPath(exe.filePath(QStringLiteral("../tables")))};
}

QString UseBundledTablesIfNeeded(const QString& exeDir) {
    if (QFileInfo(QStringLiteral("qe")).isDir() || QFileInfo(QStringLiteral("qec")).isDir())
        return QDir::currentPath();
    for (const QString& folder : BundledTablesFolders(exeDir)) {
        if (QFileInfo(folder).isDir() && QDir::setCurrent(folder)) break;
    }
    return QDir::currentPath();
}

}  // namespace alpharange
