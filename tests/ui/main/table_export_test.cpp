// Copy and CSV export of the main window's row list, driven as the user does: a GO on a real
// table, the list's context menu, the keyboard.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QtTest>
#include <memory>

#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "platform/picture_export.h"
#include "platform/save_file.h"
#include "tests/ui/built_tables.h"
#include "tests/ui/main/form1_driver.h"
#include "ui/main/form1.h"

using namespace alpharange;

namespace {
const QString Water = QStringLiteral("Water, liquid.qec");
const QString Gold = QStringLiteral("79-Au.qe");
const QStringList Header = {QStringLiteral("Energy (MeV)"),
                            QStringLiteral("Electronic stopping power (MeV cm2/g)"),
                            QStringLiteral("Nuclear stopping power (MeV cm2/g)"),
                            QStringLiteral("Total stopping power (MeV cm2/g)"),
                            QStringLiteral("CSDA range (g/cm2)"),
                            QStringLiteral("Projected range (g/cm2)")};
}  // namespace

class TableExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::BuiltTablesDir> work_;
    Form1* form_ = nullptr;
    QStringList messages_;
    QString saveTo_;

    void Load(platform::FileListBox* list, const QString& name) {
        QVERIFY2(test::ClickFile(list, name), qPrintable(name));
        test::ClickGo(*form_);
        QCOMPARE(form_->rowList->ListCount(), TableRows);
    }

    // Opens List1's context menu with a right click on entry row and picks the entry named.
    void PickFromMenu(int row, const QString& action) {
        bool found = false;
        platform::SetContextMenuHook([&](QMenu& menu) {
            auto* a = menu.findChild<QAction*>(action);
            found = a && a->isEnabled();
            if (found) a->trigger();
        });
        platform::ListBox* list = form_->rowList;
        list->scrollToItem(list->item(row));
        test::RightClick(list->viewport(), list->visualItemRect(list->item(row)).center());
        platform::SetContextMenuHook(nullptr);
        QVERIFY2(found, qPrintable(action));
    }

    // Every line after the header holds the file's six numbers of that row, as the file writes
    // them.
    void CompareWithFile(const QStringList& lines, int firstRow, QChar separator,
                         const QString& file) {
        const QList<QStringList> fields = test::DataFields(file);
        QCOMPARE(fields.size(), TableRows);
        QCOMPARE(lines.value(0).split(separator), Header);
        for (int k = 1; k < lines.size(); ++k) {
            const int row = firstRow + k - 1;
            const QStringList got = lines[k].split(separator);
            QCOMPARE(got, fields[row - 1].mid(0, 6));
        }
    }

  private slots:
    void initTestCase() { test::InstallWindowTestHooks(messages_, saveTo_); }

    void init() {
        work_ = std::make_unique<test::BuiltTablesDir>(QStringList{Gold}, QStringList{Water});
        QVERIFY(work_->ok());
        Module1::MaterialFile.clear();
        Module1::MaterialTitle.clear();
        Module1::MaterialTable = MaterialTableData{};
        messages_.clear();
        form_ = &platform::Instance<Form1>::Get();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
    }

    void cleanup() {
        platform::Instance<Form1>::Discard();
        work_.reset();
    }

    void copyTableHoldsEveryRowAsTheFileWritesIt() {
        Load(form_->compoundList, Water);
        PickFromMenu(5, QStringLiteral("CopyTable"));
        const QStringList lines = test::Lines(QGuiApplication::clipboard()->text());
        QCOMPARE(lines.size(), TableRows + 1);
        CompareWithFile(lines, 1, QLatin1Char('\t'), QStringLiteral("qec/") + Water);
        QVERIFY(messages_.isEmpty());
    }

    void saveTableAsCsvWritesEveryRowThroughTheDialog() {
        Load(form_->elementList, Gold);
        saveTo_ = work_->path() + QStringLiteral("/gold.csv");
        PickFromMenu(0, QStringLiteral("SaveTableCsv"));
        QFile csv(saveTo_);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = test::Lines(QString::fromUtf8(csv.readAll()));
        QCOMPARE(lines.size(), TableRows + 1);
        CompareWithFile(lines, 1, QLatin1Char(','), QStringLiteral("qe/") + Gold);
        // A name without the suffix gets it.
        saveTo_ = work_->path() + QStringLiteral("/gold table");
        PickFromMenu(0, QStringLiteral("SaveTableCsv"));
        QVERIFY(!QFile::exists(saveTo_));
        QVERIFY(QFile::exists(saveTo_ + QStringLiteral(".csv")));
        // A file that cannot be written: a message names it, nothing is left behind.
        saveTo_ = work_->path() + QStringLiteral("/no such folder/gold.csv");
        PickFromMenu(0, QStringLiteral("SaveTableCsv"));
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].contains(QStringLiteral("no such folder")), qPrintable(messages_[0]));
        QVERIFY(!QFile::exists(saveTo_));
    }

    void saveTableAsCsvRefusesALinkAndNeverWritesThroughIt() {
        Load(form_->elementList, Gold);
        const QString victim = work_->path() + QStringLiteral("/victim");
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        saveTo_ = work_->path() + QStringLiteral("/gold.csv");
        QVERIFY(QFile::link(victim, saveTo_));
        PickFromMenu(0, QStringLiteral("SaveTableCsv"));
        QCOMPARE(messages_,
                 QStringList{saveTo_ + QStringLiteral(": is a symbolic link, not a "
                                                      "regular file; it is left alone")});
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        QCOMPARE(QFileInfo(saveTo_).symLinkTarget(), victim);
    }

    void ctrlCCopiesTheRowTheKeyboardMovedTo() {
        Load(form_->compoundList, Water);
        platform::ListBox* list = form_->rowList;
        list->setFocus();
        for (int i = 0; i < 40; ++i) QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        const int index = list->ListIndex();
        QCOMPARE(index, 38);
        // The row's own Click has run as before.
        QCOMPARE(form_->energyBox->text().toStdString(),
                 FormatScientific(Module1::Energy[static_cast<std::size_t>(index + 1)]));
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(list, QKeySequence::Copy);
        const QStringList lines = test::Lines(QGuiApplication::clipboard()->text());
        QCOMPARE(lines.size(), 2);
        CompareWithFile(lines, index + 1, QLatin1Char('\t'), QStringLiteral("qec/") + Water);
        // The menu's "Copy row" copies the row right-clicked.
        PickFromMenu(121, QStringLiteral("CopyRow"));
        const QStringList last = test::Lines(QGuiApplication::clipboard()->text());
        QCOMPARE(last.size(), 2);
        CompareWithFile(last, 122, QLatin1Char('\t'), QStringLiteral("qec/") + Water);
    }

    void beforeAnyGoTheMenuOffersNoCopy() {
        bool copyOn = true, tableOn = true, csvOn = true;
        platform::SetContextMenuHook([&](QMenu& menu) {
            copyOn = menu.findChild<QAction*>(QStringLiteral("CopyRow"))->isEnabled();
            tableOn = menu.findChild<QAction*>(QStringLiteral("CopyTable"))->isEnabled();
            csvOn = menu.findChild<QAction*>(QStringLiteral("SaveTableCsv"))->isEnabled();
        });
        test::RightClick(form_->rowList->viewport(), QPoint(20, 20));
        platform::SetContextMenuHook(nullptr);
        QVERIFY(!copyOn && !tableOn && !csvOn);
    }
};

QTEST_MAIN(TableExportTest)
#include "table_export_test.moc"
