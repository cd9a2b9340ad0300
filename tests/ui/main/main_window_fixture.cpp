#include "tests/ui/main/main_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include "data/material_table.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "tests/ui/main/chart_probe.h"
#include "ui/main/form1.h"
#include "ui/main/form3.h"

namespace alpharange::test {

QString BuiltTablesDir() { return QStringLiteral(ALPHARANGE_TABLES_DIR); }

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
    const QString built = BuiltTablesDir();
    if (!dir_.isValid()) return;
    QDir root(dir_.path());
    root.mkdir(QStringLiteral("qe"));
    root.mkdir(QStringLiteral("qec"));
    ok_ = true;
    for (const QString& name : elements)
        ok_ = ok_ && QFile::copy(built + QStringLiteral("/qe/") + name,
                                 root.filePath(QStringLiteral("qe/") + name));
    for (const QString& name : compounds)
        ok_ = ok_ && QFile::copy(built + QStringLiteral("/qec/") + name,
                                 root.filePath(QStringLiteral("qec/") + name));
    ok_ = ok_ && QDir::setCurrent(dir_.path());
}

TablesWorkDir::~TablesWorkDir() { QDir::setCurrent(previous_); }

void TablesWorkDir::Write(const QString& relativePath, const QStringList& lines) const {
    QFile f(QDir(dir_.path()).filePath(relativePath));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const QString& line : lines) f.write(line.toUtf8() + '\n');
}

void MainWindowFixture::SetUpProgram() {
    platform::InstallFontSubstitutions();
    platform::SetMessageBoxInterceptor([this](const QString& text) { messages << text; });
}

bool MainWindowFixture::UseTables(const QStringList& elements, const QStringList& compounds) {
    Stop();
    work_ = std::make_unique<TablesWorkDir>(elements, compounds);
    if (!work_->ok()) {
        qWarning("cannot copy the built tables of %s", qPrintable(BuiltTablesDir()));
        return false;
    }
    Module1::MaterialFile = "stale";
    Module1::MaterialTitle.clear();
    Module1::MaterialTable = MaterialTableData{};
    messages.clear();
    ends = 0;
    platform::SetEndProgramHook([this] { ++ends; });  // also forgets an end of the test before
    return true;
}

bool MainWindowFixture::OpenMainWindow(bool show) {
    form_ = &platform::Instance<Form1>::Get();
    if (!show) return true;
    form_->show();
    form_->activateWindow();
    return QTest::qWaitForWindowActive(form_);
}

void MainWindowFixture::Stop() {
    platform::Instance<Form1>::Discard();
    platform::Instance<Form3>::Discard();
    DiscardChart();
    form_ = nullptr;
    work_.reset();
}

}  // namespace alpharange::test
