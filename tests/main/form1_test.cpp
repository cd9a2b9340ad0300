// The main window against real table files in a temporary working directory.
#include "ui/main/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "data/lookup.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "tests/main/chart_probe.h"
#include "tests/main/form1_driver.h"
#include "tests/main/reference_tables.h"
#include "ui/main/form3.h"

using namespace alpharange;
using alpharange::test::TablesWorkDir;

namespace {
const QString Fe = QStringLiteral("26-Fe.qe");
const QString He = QStringLiteral("02-He.qe");
const QString Water = QStringLiteral("Water, liquid.qec");
const QString Air = QStringLiteral("Air, dry.qec");

QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

    std::unique_ptr<TablesWorkDir> work_;
    Form1* form_ = nullptr;
    QStringList messages_;
    int ends_ = 0;

    // Picks a file the way the user does: a mouse click on its name.
    void ClickFile(platform::FileListBox* list, const QString& name) {
        QVERIFY2(test::ClickFile(list, name), qPrintable(name));
    }
    void Go() { test::ClickGo(*form_); }
    void Enter(const QString& text) { test::EnterEnergy(form_->Text3, text); }
    int RowOfEnergy(double energy) {
        for (int i = 1; i <= TableRows; ++i)
            if (Module1::Energy[static_cast<std::size_t>(i)] == energy) return i;
        return -1;
    }
    QString TitleOf(const QString& relativePath) { return test::ReadLines(relativePath).value(1); }
    void LoadFe() {
        ClickFile(form_->File1, Fe);
        Go();
        QCOMPARE(form_->List1->ListCount(), TableRows);
    }

  private slots:
    void initTestCase() {
        if (test::ReferenceDir().isEmpty())
            QSKIP("reference tables not found (ALPHARANGE_REFERENCE_DIR); window tests skipped");
        platform::InstallFontSubstitutions();
        SetYieldHook(platform::DoEvents);
        platform::SetMessageBoxInterceptor([this](const QString& text) { messages_ << text; });
        platform::SetEndProgramHook([this] { ++ends_; });
    }

    void init() {
        work_ = std::make_unique<TablesWorkDir>(QStringList{He, Fe}, QStringList{Air, Water});
        QVERIFY(work_->ok());
        Module1::MaterialFile = "stale";
        Module1::MaterialTitle.clear();
        Module1::MaterialTable = MaterialTableData{};
        messages_.clear();
        ends_ = 0;
        form_ = &platform::Instance<Form1>::Get();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }

    void cleanup() {
        platform::Instance<Form1>::Discard();
        platform::Instance<Form3>::Discard();
        test::DiscardChart();
        form_ = nullptr;
        work_.reset();
    }

    void startState() {
        QCOMPARE(Q(Module1::MaterialFile), QString());
        QVERIFY(form_->Text1->text().isEmpty());
        QVERIFY(form_->Text3->text().isEmpty() && form_->Text4->text().isEmpty());
        QVERIFY(!form_->Text3->isEnabled() && !form_->Text4->isEnabled());
        QCOMPARE(form_->List1->ListCount(), 0);
        QVERIFY(!test::ChartShown());
        QCOMPARE(form_->File1->ListIndex(), -1);
        QCOMPARE(form_->File2->ListIndex(), -1);
        QCOMPARE(QApplication::focusWidget(), form_->File1);
        QCOMPARE(form_->windowTitle(),
                 QStringLiteral("Alpha-particle (Helium ion) Stopping Power and Range"));
        QCOMPARE(form_->size(), QSize(787, 592));
    }

    void controlsArePlacedAndNamed() {
        struct Place {
            const char* name;
            int left, top, width, height;
        };
        const Place places[] = {
            {"File1", 120, 600, 1455, 5790},    {"File2", 1680, 600, 2895, 5790},
            {"Command2", 3720, 7320, 855, 735}, {"Text1", 120, 6735, 4455, 390},
            {"List1", 4800, 840, 6855, 7080},   {"Text3", 8640, 8040, 1575, 285},
            {"Text4", 8640, 8400, 1575, 285},   {"Command1", 120, 8040, 855, 615},
            {"Command3", 120, 7320, 855, 615},  {"Picture1", 2640, 7560, 480, 480},
            {"Command4", 8040, 8040, 615, 255}, {"Shape1", 1680, 7680, 615, 375},
            {"Label11", 4800, 8040, 3255, 285}, {"Label25", 4800, 8400, 3855, 285},
        };
        for (const Place& p : places) {
            auto* w = form_->findChild<QWidget*>(QString::fromLatin1(p.name));
            QVERIFY2(w, p.name);
            QCOMPARE(w->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        }
        for (const char* name : {"Label17(1)", "Label17(3)", "Label18(1)", "Label19(1)",
                                 "Label19(3)", "Line1", "Line2", "Line3", "Label6", "Label14"})
            QVERIFY2(form_->findChild<QWidget*>(QString::fromLatin1(name)), name);
        for (QWidget* w : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QCOMPARE(w->accessibleName(), w->objectName());
        QVERIFY(form_->Label6->text().startsWith(QStringLiteral("AlphaRange ")));
        QCOMPARE(form_->Label17_1->objectName(), QStringLiteral("Label17(1)"));
    }

    void fileListsShowMatchingRegularFilesByName() {
        cleanup();
        work_ = std::make_unique<TablesWorkDir>(QStringList{Fe, He}, QStringList{Water});
        QVERIFY(work_->ok());
        work_->Write(QStringLiteral("qe/notes.txt"), {QStringLiteral("x")});
        work_->Write(QStringLiteral("qe/x.qec"), {QStringLiteral("x")});
        QDir(work_->path()).mkdir(QStringLiteral("qe/folder.qe"));
        QFile::link(QDir(work_->path()).filePath(QStringLiteral("qe/26-Fe.qe")),
                    QDir(work_->path()).filePath(QStringLiteral("qe/50-Link.qe")));
        QFile::link(QStringLiteral("/nonexistent/file.qe"),
                    QDir(work_->path()).filePath(QStringLiteral("qe/60-Dangling.qe")));
        form_ = &platform::Instance<Form1>::Get();
        QCOMPARE(test::ListEntries(form_->File1),
                 (QStringList{He, Fe, QStringLiteral("50-Link.qe")}));
        QCOMPARE(form_->File2->ListCount(), 1);
        QCOMPARE(form_->File2->ListText(0), Water);
    }

    void missingFoldersGiveEmptyLists() {
        cleanup();
        work_ = std::make_unique<TablesWorkDir>(QStringList{}, QStringList{});
        QDir(work_->path()).rmdir(QStringLiteral("qe"));
        QDir(work_->path()).rmdir(QStringLiteral("qec"));
        form_ = &platform::Instance<Form1>::Get();
        QCOMPARE(form_->File1->ListCount(), 0);
        QCOMPARE(form_->File2->ListCount(), 0);
        Go();
        QCOMPARE(messages_, QStringList{QStringLiteral("Select material")});
    }

    void focusMovesInTabOrderSkippingDisabledBoxes() {
        QStringList before, after;
        auto walk = [this](QStringList& names) {
            form_->File1->setFocus();
            for (int i = 0; i < 11; ++i) {
                names << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        };
        walk(before);
        QCOMPARE(before, (QStringList{"File1", "File2", "Command2", "Text1", "List1", "Command1",
                                      "Command3", "Picture1", "Command4", "File1", "File2"}));
        LoadFe();
        walk(after);
        QCOMPARE(after, (QStringList{"File1", "File2", "Command2", "Text1", "List1", "Text3",
                                     "Text4", "Command1", "Command3", "Picture1", "Command4"}));
    }

    void goBeforeAnyFileClickOnlySaysSelectMaterial() {
        Go();
        QCOMPARE(messages_, QStringList{QStringLiteral("Select material")});
        QVERIFY(!form_->Text3->isEnabled() && !form_->Text4->isEnabled());
        QCOMPARE(form_->List1->ListCount(), 0);
        QVERIFY(!test::ChartShown());
    }

    void fileClickShowsTitleLine() {
        ClickFile(form_->File1, Fe);
        QCOMPARE(Q(Module1::MaterialFile), QStringLiteral("qe/26-Fe.qe"));
        QCOMPARE(form_->Text1->text(), TitleOf(QStringLiteral("qe/26-Fe.qe")));
        QCOMPARE(form_->Text1->text(), QStringLiteral("IRON"));
        QCOMPARE(form_->List1->ListCount(), 0);
        QVERIFY(!test::ChartShown());
        // The keyboard picks files too.
        form_->File2->setFocus();
        QTest::keyClick(form_->File2, Qt::Key_Down);
        QCOMPARE(form_->File2->FileName(), Air);
        QCOMPARE(Q(Module1::MaterialFile), QStringLiteral("qec/") + Air);
        QCOMPARE(form_->Text1->text(), TitleOf(QStringLiteral("qec/") + Air));
        QCOMPARE(form_->File1->FileName(), Fe);  // the other list keeps its selection
    }

    void goLoadsTheFileClickedLast() {
        ClickFile(form_->File1, Fe);
        ClickFile(form_->File2, Water);
        Go();
        QVERIFY(messages_.isEmpty());
        const QString title = TitleOf(QStringLiteral("qec/") + Water);
        QCOMPARE(Q(Module1::MaterialTitle), title);
        QVERIFY(test::ChartShown());
        QCOMPARE(test::ChartCaption(), QStringLiteral("  ") + title);
    }

    void goFillsTheRowsOnceInFileOrder() {
        LoadFe();
        const QStringList lines = test::ReadLines(QStringLiteral("qe/26-Fe.qe"));
        for (int k = 0; k < TableRows; ++k)
            QCOMPARE(form_->List1->ListText(k),
                     QLatin1Char(' ') + lines[HeaderLines + k].left(RowTextWidth));
        QCOMPARE(form_->List1->ListIndex(), -1);
        QVERIFY(form_->Text3->isEnabled() && form_->Text4->isEnabled());
        QVERIFY(!test::EnergyMarkerVisible() && !test::PowerMarkerVisible());
        QCOMPARE(test::ChartCaption(), QStringLiteral("  IRON"));
        Go();
        QCOMPARE(form_->List1->ListCount(), TableRows);
        QCOMPARE(form_->List1->ListText(TableRows - 1),
                 QLatin1Char(' ') + lines[HeaderLines + TableRows - 1].left(RowTextWidth));
        QVERIFY(messages_.isEmpty());
    }

    void goRunInsideGoLeavesOneSetOfRows() {
        // A second press of GO handled while the first one yields between its two passes.
        ClickFile(form_->File1, Fe);
        bool nested = false;
        SetYieldHook([&] {
            if (!nested) {
                nested = true;
                form_->Command2_Click();
            }
            platform::DoEvents();
        });
        Go();
        SetYieldHook(platform::DoEvents);
        QVERIFY(nested);
        QCOMPARE(form_->List1->ListCount(), TableRows);
        QVERIFY(messages_.isEmpty());
    }

    void rowTextsStandUnderTheColumnCaptions() {
        LoadFe();
        const QString entry = form_->List1->ListText(0);
        const QFontMetricsF fm(form_->List1->font());
        // Every character of a row text is as wide as every other (7 pixels).
        QVERIFY2(
            std::abs(fm.horizontalAdvance(entry) - 7.0 * static_cast<double>(entry.size())) < 2.0,
            qPrintable(QString::number(fm.horizontalAdvance(entry))));
        // Each column's middle lies under its caption's middle.
        const QRect first = form_->List1->visualItemRect(form_->List1->item(0));
        const int textLeft = form_->List1->viewport()->mapTo(form_, first.topLeft()).x();
        const struct {
            platform::Label* caption;
            int firstChar;
        } columns[] = {{form_->Label7, 1},   {form_->Label10, 11}, {form_->Label12, 21},
                       {form_->Label13, 31}, {form_->Label22, 41}, {form_->Label24, 51}};
        for (const auto& c : columns) {
            const double middle = textLeft + fm.horizontalAdvance(entry.left(c.firstChar)) +
                                  fm.horizontalAdvance(entry.mid(c.firstChar, 9)) / 2;
            const double captionMiddle = c.caption->geometry().center().x();
            QVERIFY2(std::abs(middle - captionMiddle) < 10,
                     qPrintable(c.caption->text() + QStringLiteral(": column middle ") +
                                QString::number(middle) + QStringLiteral(", caption middle ") +
                                QString::number(captionMiddle)));
        }
    }

    void rowClickShowsRowAndMovesVerticalMarkerUpTo100MeV() {
        LoadFe();
        // Above 100 MeV: the boxes only.
        const int top = TableRows;
        QVERIFY(Module1::Energy[top] > 100);
        form_->List1->SetListIndex(top - 1);
        QCOMPARE(form_->Text3->text(), Q(FormatScientific(Module1::Energy[top])));
        QCOMPARE(form_->Text4->text(), Q(FormatScientific(Module1::StoppingPower[3][top])));
        QVERIFY(!test::EnergyMarkerVisible() && !test::PowerMarkerVisible());
        // Exactly 100 MeV: the vertical marker comes, the horizontal one never.
        const int at100 = RowOfEnergy(100.0);
        QVERIFY(at100 > 0);
        form_->List1->SetListIndex(at100 - 1);
        QCOMPARE(form_->Text3->text(), QStringLiteral("1.000E+02"));
        QVERIFY(test::EnergyMarkerVisible());
        QVERIFY(!test::PowerMarkerVisible());
        QCOMPARE(test::EnergyMarkerX(), double(float(std::log(100.0) + 6.909)));
        // A mouse click on a row does the same as setting the index.
        QListWidgetItem* item = form_->List1->item(4);
        QTest::mouseClick(form_->List1->viewport(), Qt::LeftButton, {},
                          form_->List1->visualItemRect(item).center());
        QCOMPARE(form_->List1->ListIndex(), 4);
        QCOMPARE(form_->Text3->text(), Q(FormatScientific(Module1::Energy[5])));
        QCOMPARE(test::EnergyMarkerX(), double(float(std::log(Module1::Energy[5]) + 6.909)));
        QVERIFY(!test::PowerMarkerVisible());
        // Setting the index of the row already selected shows it again (the chart readout relies on
        // it).
        form_->Text3_Click();
        form_->List1->SetListIndex(4);
        QCOMPARE(form_->Text4->text(), Q(FormatScientific(Module1::StoppingPower[3][5])));
    }

    void enterLooksUpAndShowsBothMarkers() {
        LoadFe();
        QTest::keyClicks(form_->Text3, QStringLiteral("5"));
        QVERIFY(form_->Text4->text().isEmpty());  // nothing is looked up before Enter
        QVERIFY(!test::EnergyMarkerVisible());
        QTest::keyClick(form_->Text3, Qt::Key_Return);
        QVERIFY(messages_.isEmpty());
        const LookupResult r = LookupStoppingPower("5");
        QVERIFY(r.InRange);
        QCOMPARE(form_->Text3->text(), QStringLiteral("5.000E+00"));
        QCOMPARE(form_->Text4->text(), Q(r.TotalPowerText));
        // The interpolated value lies between the neighbouring rows.
        const int above = RowOfEnergy(5.5);
        const int below = RowOfEnergy(4.5);
        QVERIFY(above > 0 && below > 0);
        QVERIFY(r.TotalPower < Module1::StoppingPower[3][below] &&
                r.TotalPower > Module1::StoppingPower[3][above]);
        QVERIFY(test::EnergyMarkerVisible() && test::PowerMarkerVisible());
        QCOMPARE(test::EnergyMarkerX(), double(float(std::log(5.0) + 6.909)));
        QCOMPARE(test::PowerMarkerY(), double(float(std::log(r.TotalPower) + 9.212)));
    }

    void enterOutOfRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("negative") << QStringLiteral("-5");
        QTest::newRow("below") << QStringLiteral("0.000999");
        QTest::newRow("above") << QStringLiteral("10001");
    }
    void enterOutOfRange() {
        QFETCH(QString, typed);
        LoadFe();
        Enter(QStringLiteral("5"));  // markers at 5 MeV
        const double x = test::EnergyMarkerX(), y = test::PowerMarkerY();
        Enter(typed);
        QCOMPARE(messages_, QStringList{QStringLiteral("This value is out of range.")});
        QVERIFY(form_->Text3->text().isEmpty() && form_->Text4->text().isEmpty());
        QVERIFY(test::EnergyMarkerVisible() && test::PowerMarkerVisible());
        QCOMPARE(test::EnergyMarkerX(), x);
        QCOMPARE(test::PowerMarkerY(), y);
        QCOMPARE(form_->List1->ListCount(), TableRows);
    }

    void clickIntoEnergyBoxEmptiesBoth() {
        LoadFe();
        form_->List1->SetListIndex(10);
        QVERIFY(!form_->Text4->text().isEmpty());
        QTest::mouseClick(form_->Text3, Qt::LeftButton);
        QVERIFY(form_->Text3->text().isEmpty() && form_->Text4->text().isEmpty());
        form_->List1->SetListIndex(10);
        QTest::mouseClick(form_->Text3, Qt::LeftButton);  // also when it has the focus already
        QVERIFY(form_->Text3->text().isEmpty() && form_->Text4->text().isEmpty());
    }

    void arrowButtonEmptiesAndFocusesEnergyBox() {
        form_->File2->setFocus();
        QTest::mouseClick(form_->Command4, Qt::LeftButton);  // before any GO: boxes disabled
        QVERIFY(form_->Text3->text().isEmpty() && !form_->Text3->hasFocus());
        LoadFe();
        form_->List1->SetListIndex(3);
        form_->List1->setFocus();
        QTest::mouseClick(form_->Command4, Qt::LeftButton);
        QVERIFY(form_->Text3->text().isEmpty() && form_->Text4->text().isEmpty());
        QVERIFY(form_->Text3->hasFocus());
    }

    void fileClickAfterGoChangesOnlyTitleBox() {
        LoadFe();
        form_->List1->SetListIndex(20);
        const QString t3 = form_->Text3->text(), t4 = form_->Text4->text();
        const QString first = form_->List1->ListText(0);
        ClickFile(form_->File2, Water);
        QCOMPARE(form_->Text1->text(), TitleOf(QStringLiteral("qec/") + Water));
        QCOMPARE(form_->List1->ListText(0), first);
        QCOMPARE(form_->List1->ListIndex(), 20);
        QCOMPARE(form_->Text3->text(), t3);
        QCOMPARE(form_->Text4->text(), t4);
        QCOMPARE(Q(Module1::MaterialTitle), QStringLiteral("IRON"));
        QCOMPARE(test::ChartCaption(), QStringLiteral("  IRON"));
        Enter(QStringLiteral("5"));
        QCOMPARE(form_->Text4->text(), Q(LookupStoppingPower("5").TotalPowerText));
    }

    void failingGoKeepsTheTableInUse() {
        // A table file of two lines only.
        cleanup();
        work_ = std::make_unique<TablesWorkDir>(QStringList{Fe}, QStringList{});
        work_->Write(QStringLiteral("qe/99-Bad.qe"), {QStringLiteral("h"), QStringLiteral("BAD")});
        form_ = &platform::Instance<Form1>::Get();
        form_->show();

        // Nothing loaded yet: the list stays empty and the boxes disabled.
        ClickFile(form_->File1, QStringLiteral("99-Bad.qe"));
        QCOMPARE(form_->Text1->text(), QStringLiteral("BAD"));
        Go();
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].contains(QStringLiteral("qe/99-Bad.qe")), qPrintable(messages_[0]));
        QCOMPARE(form_->List1->ListCount(), 0);
        QVERIFY(!form_->Text3->isEnabled() && !form_->Text4->isEnabled());
        QVERIFY(!test::ChartShown());

        // With iron loaded, a failing GO brings iron's rows back and keeps its chart.
        messages_.clear();
        LoadFe();
        const QString first = form_->List1->ListText(0);
        ClickFile(form_->File1, QStringLiteral("99-Bad.qe"));
        Go();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_[0].contains(QStringLiteral("qe/99-Bad.qe")));
        QCOMPARE(form_->List1->ListCount(), TableRows);
        QCOMPARE(form_->List1->ListText(0), first);
        QVERIFY(form_->Text3->isEnabled() && form_->Text4->isEnabled());
        QCOMPARE(Q(Module1::MaterialTitle), QStringLiteral("IRON"));
        QCOMPARE(test::ChartCaption(), QStringLiteral("  IRON"));
        Enter(QStringLiteral("5"));
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(form_->Text3->text(), QStringLiteral("5.000E+00"));
    }

    void unreadableTitleShowsNothingAndGoReportsIt() {
        form_->Text1->setText(QStringLiteral("typed"));
        QVERIFY(QFile::remove(QStringLiteral("qe/") + He));  // gone since it was listed
        ClickFile(form_->File1, He);
        QCOMPARE(form_->Text1->text(), QString());
        Go();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_[0].contains(QStringLiteral("qe/") + He));
    }

    void sourceButtonShowsOneCreditWindow() {
        QTest::mouseClick(form_->Command3, Qt::LeftButton);
        QTest::mouseClick(form_->Command3, Qt::LeftButton);
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Form3*>(w) && w->isVisible()) ++shown;
        QCOMPARE(shown, 1);
        Form3& credit = platform::Instance<Form3>::Get();
        QCOMPARE(credit.pos(), QPoint(83, 200));
        QCOMPARE(credit.Label7->text(),
                 QStringLiteral("M. J. Berger, J. S. Coursey, M. A. Zucker and J. Chang"));
        QTest::mouseClick(credit.Command1, Qt::LeftButton);
        QVERIFY(!credit.isVisible());
        // The main window works on while it is hidden or shown.
        QTest::mouseClick(form_->Command3, Qt::LeftButton);
        QVERIFY(credit.isVisible());
        QCOMPARE(&platform::Instance<Form3>::Get(), &credit);
        QCOMPARE(credit.pos(), QPoint(83, 200));
        LoadFe();
        QVERIFY(messages_.isEmpty());
    }

    void exitButtonEndsTheProgram() {
        LoadFe();
        QTest::mouseClick(form_->Command3, Qt::LeftButton);
        QVERIFY(test::ChartShown());
        QTest::mouseClick(form_->Command1, Qt::LeftButton);
        QCOMPARE(ends_, 1);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void closingTheMainWindowEndsTheProgram() {
        LoadFe();
        QTest::mouseClick(form_->Command3, Qt::LeftButton);
        QVERIFY(form_->close());
        QCOMPARE(ends_, 1);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
