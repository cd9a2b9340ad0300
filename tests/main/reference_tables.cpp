#include "tests/main/reference_tables.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace alpharange::test {

QString ReferenceDir() {
    const QString dir = QStringLiteral(ALPHARANGE_REFERENCE_DIR);
    return QDir(dir).exists(QStringLiteral("qe")) ? dir : QString();
}

QStringList ReadLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        lines << QString::fromUtf8(line);
    }
    return lines;
}

TablesWorkDir::TablesWorkDir(const QStringList& elements, const QStringList& compounds)
    : previous_(QDir::currentPath()) {
    const QString ref = ReferenceDir();
    if (ref.isEmpty() || !dir_.isValid()) return;
    QDir root(dir_.path());
    root.mkdir(QStringLiteral("qe"));
    root.mkdir(QStringLiteral("qec"));
    ok_ = true;
    for (const QString& name : elements)
        ok_ = ok_ && QFile::copy(ref + QStringLiteral("/qe/") + name,
                                 root.filePath(QStringLiteral("qe/") + name));
    for (const QString& name : compounds)
        ok_ = ok_ && QFile::copy(ref + QStringLiteral("/qec/") + name,
                                 root.filePath(QStringLiteral("qec/") + name));
    ok_ = ok_ && QDir::setCurrent(dir_.path());
}

TablesWorkDir::~TablesWorkDir() { QDir::setCurrent(previous_); }

void TablesWorkDir::Write(const QString& relativePath, const QStringList& lines) const {
    QFile f(QDir(dir_.path()).filePath(relativePath));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const QString& line : lines) f.write(line.toUtf8() + '\n');
}

}  // namespace alpharange::test
