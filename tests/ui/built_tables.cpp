#include "tests/ui/built_tables.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/save_file.h"

namespace alpharange::test {

BuiltTablesDir::BuiltTablesDir(const QStringList& elements, const QStringList& compounds) {
    previous_ = QDir::currentPath();
    if (!dir_.isValid()) return;
    const QDir built(QStringLiteral(ALPHARANGE_TABLES_DIR));
    const QDir here(dir_.path());
    bool ok = here.mkdir(QStringLiteral("qe")) && here.mkdir(QStringLiteral("qec"));
    for (const QString& f : elements)
        ok = ok && QFile::copy(built.filePath(QStringLiteral("qe/") + f),
                               here.filePath(QStringLiteral("qe/") + f));
    for (const QString& f : compounds)
        ok = ok && QFile::copy(built.filePath(QStringLiteral("qec/") + f),
                               here.filePath(QStringLiteral("qec/") + f));
    ok_ = ok && QDir::setCurrent(dir_.path());
}

BuiltTablesDir::~BuiltTablesDir() { QDir::setCurrent(previous_); }

void InstallWindowTestHooks(QStringList& messages, QString& saveTo) {
    platform::InstallFontSubstitutions();
    platform::SetMessageBoxInterceptor([&messages](const QString& text) { messages << text; });
    platform::SetEndProgramHook([] {});
    platform::SetSaveFileChooser([&saveTo](const QString&, const QString&) { return saveTo; });
}

QList<QStringList> DataFields(const QString& path) {
    QFile file(path);
    QList<QStringList> rows;
    if (!file.open(QIODevice::ReadOnly)) return rows;
    const QStringList lines = Lines(QString::fromUtf8(file.readAll()));
    static const QRegularExpression separator(QStringLiteral("\\s*,\\s*|\\s+"));
    for (int i = 10; i < 132 && i < lines.size(); ++i)
        rows << lines[i].trimmed().split(separator, Qt::SkipEmptyParts);
    return rows;
}

void RightClick(QWidget* widget, QPoint pos) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, widget->mapTo(top, pos));
}

void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

QByteArray CommandOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

QStringList Lines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace alpharange::test
