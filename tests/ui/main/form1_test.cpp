// The main window against real table files in a temporary working directory.
#include "ui/main/form1.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

#include "data/lookup.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "tests/ui/main/chart_probe.h"
#include "tests/ui/main/form1_driver.h"
#include "tests/ui/main/main_window_fixture.h"
#include "ui/main/form3.h"

using namespace alpharange;

namespace {
const QString Fe = QStringLiteral("26-Fe.qe");
const QString He = QStringLiteral("02-He.qe");
const QString Water = QStringLiteral("Water, liquid.qec");
const QString Air = QStringLiteral("Air, dry.qec");

QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

    test::MainWindowFixture main_;
    Form1* form_ = nullptr;
    QStringList& messages_ = main_.messages;

    // Picks a file the way the user does: a mouse click on its name.
    void ClickFile(platform::FileListBox* list, const QString& name) {
        QVERIFY2(test::ClickFile(list, name), qPrintable(name));
    }
    void Go() { test::ClickGo(*form_); }
    void Enter(const QString& text) { test::EnterEnergy(form_->energyBox, text); }
    int RowOfEnergy(double energy) {
        for (int i = 1; i <= TableRows; ++i)
            if (Module1::Energy[static_cast<std::size_t>(i)] == energy) return i;
        return -1;
    }
    QString TitleOf(const QString& relativePath) { return test::ReadLines(relativePath).value(1); }
    void LoadFe() {
        ClickFile(form_->elementList, Fe);
        Go();
        QCOMPARE(form_->rowList->ListCount(), TableRows);
    }

  private slots:
    void initTestCase() { main_.SetUpProgram(); }

    void init() {
        QVERIFY(main_.Start({He, Fe}, {Air, Water}));
        form_ = &main_.form();
    }

    void cleanup() {
        main_.Stop();
        form_ = nullptr;
    }

    void startState() {
        QCOMPARE(Q(Module1::MaterialFile), QString());
        QVERIFY(form_->titleBox->text().isEmpty());
        QVERIFY(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty());
        QVERIFY(!form_->energyBox->isEnabled() && !form_->resultBox->isEnabled());
        QCOMPARE(form_->rowList->ListCount(), 0);
        QVERIFY(!test::ChartShown());
        QCOMPARE(form_->elementList->ListIndex(), -1);
        QCOMPARE(form_->compoundList->ListIndex(), -1);
        QCOMPARE(QApplication::focusWidget(), form_->elementList);
        QCOMPARE(form_->windowTitle(),
                 QStringLiteral("Alpha-particle (Helium ion) Stopping Power and Range"));
        QCOMPARE(form_->size(), QSize(787, 592));
    }

    void fileListsShowMatchingRegularFilesByName() {
        QVERIFY(main_.UseTables({Fe, He}, {Water}));
        const test::TablesWorkDir& work = main_.work();
        work.Write(QStringLiteral("qe/notes.txt"), {QStringLiteral("x")});
        work.Write(QStringLiteral("qe/x.qec"), {QStringLiteral("x")});
        QDir(work.path()).mkdir(QStringLiteral("qe/folder.qe"));
        QFile::link(QDir(work.path()).filePath(QStringLiteral("qe/26-Fe.qe")),
                    QDir(work.path()).filePath(QStringLiteral("qe/50-Link.qe")));
        QFile::link(QStringLiteral("/nonexistent/file.qe"),
                    QDir(work.path()).filePath(QStringLiteral("qe/60-Dangling.qe")));
        // a link to a FIFO is no table file, though the folder listing counts it as a file
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(work.path()).filePath(QStringLiteral("qe/pipe")))
                              .constData(),
                          0600),
                 0);
        QFile::link(QDir(work.path()).filePath(QStringLiteral("qe/pipe")),
                    QDir(work.path()).filePath(QStringLiteral("qe/70-Pipe.qe")));
        QVERIFY(main_.OpenMainWindow(false));
        form_ = &main_.form();
        QCOMPARE(test::ListEntries(form_->elementList),
                 (QStringList{He, Fe, QStringLiteral("50-Link.qe")}));
        QCOMPARE(form_->compoundList->ListCount(), 1);
        QCOMPARE(form_->compoundList->ListText(0), Water);
    }

    void missingFoldersGiveEmptyLists() {
        QVERIFY(main_.UseTables({}, {}));
        QDir(main_.work().path()).rmdir(QStringLiteral("qe"));
        QDir(main_.work().path()).rmdir(QStringLiteral("qec"));
        QVERIFY(main_.OpenMainWindow(false));
        form_ = &main_.form();
        QCOMPARE(form_->elementList->ListCount(), 0);
        QCOMPARE(form_->compoundList->ListCount(), 0);
        Go();
        QCOMPARE(messages_, QStringList{QStringLiteral("Select material")});
    }

    void focusMovesInTabOrderSkippingDisabledBoxes() {
        QStringList before, after;
        auto walk = [this](QStringList& names) {
            form_->elementList->setFocus();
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
        QVERIFY(!form_->energyBox->isEnabled() && !form_->resultBox->isEnabled());
        QCOMPARE(form_->rowList->ListCount(), 0);
        QVERIFY(!test::ChartShown());
    }

    void fileClickShowsTitleLine() {
        ClickFile(form_->elementList, Fe);
        QCOMPARE(Q(Module1::MaterialFile), QStringLiteral("qe/26-Fe.qe"));
        QCOMPARE(form_->titleBox->text(), TitleOf(QStringLiteral("qe/26-Fe.qe")));
        QCOMPARE(form_->titleBox->text(), QStringLiteral("IRON"));
        QCOMPARE(form_->rowList->ListCount(), 0);
        QVERIFY(!test::ChartShown());
        // The keyboard picks files too.
        form_->compoundList->setFocus();
        QTest::keyClick(form_->compoundList, Qt::Key_Down);
        QCOMPARE(form_->compoundList->FileName(), Air);
        QCOMPARE(Q(Module1::MaterialFile), QStringLiteral("qec/") + Air);
        QCOMPARE(form_->titleBox->text(), TitleOf(QStringLiteral("qec/") + Air));
        QCOMPARE(form_->elementList->FileName(), Fe);  // the other list keeps its selection
    }

    void goLoadsTheFileClickedLast() {
        ClickFile(form_->elementList, Fe);
        ClickFile(form_->compoundList, Water);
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
            QCOMPARE(form_->rowList->ListText(k),
                     QLatin1Char(' ') + lines[HeaderLines + k].left(RowTextWidth));
        QCOMPARE(form_->rowList->ListIndex(), -1);
        QVERIFY(form_->energyBox->isEnabled() && form_->resultBox->isEnabled());
        QVERIFY(!test::EnergyMarkerVisible() && !test::PowerMarkerVisible());
        QCOMPARE(test::ChartCaption(), QStringLiteral("  IRON"));
        Go();
        QCOMPARE(form_->rowList->ListCount(), TableRows);
        QCOMPARE(form_->rowList->ListText(TableRows - 1),
                 QLatin1Char(' ') + lines[HeaderLines + TableRows - 1].left(RowTextWidth));
        QVERIFY(messages_.isEmpty());
    }

    void goRunInsideGoLeavesOneSetOfRows() {
        // A second press of GO handled while the first one yields between its two passes.
        ClickFile(form_->elementList, Fe);
        bool nested = false;
        form_->SetBetweenLoadPasses([&] {
            if (!nested) {
                nested = true;
                form_->Command2_Click();
            }
            platform::DoEvents();
        });
        Go();
        form_->SetBetweenLoadPasses(platform::DoEvents);
        QVERIFY(nested);
        QCOMPARE(form_->rowList->ListCount(), TableRows);
        QVERIFY(messages_.isEmpty());
    }

    void rowTextsStandUnderTheColumnCaptions() {
        LoadFe();
        const QString entry = form_->rowList->ListText(0);
        const QFontMetricsF fm(form_->rowList->font());
        // Every character of a row text is as wide as every other (7 pixels).
        QVERIFY2(
            std::abs(fm.horizontalAdvance(entry) - 7.0 * static_cast<double>(entry.size())) < 2.0,
            qPrintable(QString::number(fm.horizontalAdvance(entry))));
        // Each column's middle lies under its caption's middle.
        const QRect first = form_->rowList->visualItemRect(form_->rowList->item(0));
        const int textLeft = form_->rowList->viewport()->mapTo(form_, first.topLeft()).x();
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
        form_->rowList->SetListIndex(top - 1);
        QCOMPARE(form_->energyBox->text(), Q(FormatScientific(Module1::Energy[top])));
        QCOMPARE(form_->resultBox->text(),
                 Q(FormatScientific(Module1::StoppingPower[Power::Total][top])));
        QVERIFY(!test::EnergyMarkerVisible() && !test::PowerMarkerVisible());
        // Exactly 100 MeV: the vertical marker comes, the horizontal one never.
        const int at100 = RowOfEnergy(100.0);
        QVERIFY(at100 > 0);
        form_->rowList->SetListIndex(at100 - 1);
        QCOMPARE(form_->energyBox->text(), QStringLiteral("1.000E+02"));
        QVERIFY(test::EnergyMarkerVisible());
        QVERIFY(!test::PowerMarkerVisible());
        QCOMPARE(test::EnergyMarkerX(), double(float(std::log(100.0) + 6.909)));
        // A mouse click on a row does the same as setting the index.
        QListWidgetItem* item = form_->rowList->item(4);
        QTest::mouseClick(form_->rowList->viewport(), Qt::LeftButton, {},
                          form_->rowList->visualItemRect(item).center());
        QCOMPARE(form_->rowList->ListIndex(), 4);
        QCOMPARE(form_->energyBox->text(), Q(FormatScientific(Module1::Energy[5])));
        QCOMPARE(test::EnergyMarkerX(), double(float(std::log(Module1::Energy[5]) + 6.909)));
        QVERIFY(!test::PowerMarkerVisible());
        // Setting the index of the row already selected shows it again (the chart readout relies on
        // it).
        form_->Text3_Click();
        form_->rowList->SetListIndex(4);
        QCOMPARE(form_->resultBox->text(),
                 Q(FormatScientific(Module1::StoppingPower[Power::Total][5])));
    }

    void enterLooksUpAndShowsBothMarkers() {
        LoadFe();
        QTest::keyClicks(form_->energyBox, QStringLiteral("5"));
        QVERIFY(form_->resultBox->text().isEmpty());  // nothing is looked up before Enter
        QVERIFY(!test::EnergyMarkerVisible());
        QTest::keyClick(form_->energyBox, Qt::Key_Return);
        QVERIFY(messages_.isEmpty());
        const LookupResult r = LookupStoppingPower(Module1::MaterialTable, "5");
        QVERIFY(r.InRange);
        QCOMPARE(form_->energyBox->text(), QStringLiteral("5.000E+00"));
        QCOMPARE(form_->resultBox->text(), Q(r.TotalPowerText));
        // The interpolated value lies between the neighbouring rows.
        const int above = RowOfEnergy(5.5);
        const int below = RowOfEnergy(4.5);
        QVERIFY(above > 0 && below > 0);
        QVERIFY(r.TotalPower < Module1::StoppingPower[Power::Total][below] &&
                r.TotalPower > Module1::StoppingPower[Power::Total][above]);
        QVERIFY(test::EnergyMarkerVisible() && test::PowerMarkerVisible());
        QCOMPARE(test::EnergyMarkerX(), double(float(std::log(5.0) + 6.909)));
        QCOMPARE(test::PowerMarkerY(), double(float(std::log(r.TotalPower) + 9.212)));
    }

    void enterOutOfRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("above, with a unit") << QStringLiteral("10.001 GeV");
        QTest::newRow("below") << QStringLiteral("0.000999");
        QTest::newRow("above") << QStringLiteral("10001");
    }
    void enterOutOfRange() {
        QFETCH(QString, typed);
        LoadFe();
        Enter(QStringLiteral("5"));  // markers at 5 MeV
        const double x = test::EnergyMarkerX(), y = test::PowerMarkerY();
        const QString result = form_->resultBox->text();
        // The message comes first; the boxes are emptied after it is closed.
        QStringList boxesAtMessage;
        platform::SetMessageBoxInterceptor([&](const QString& text) {
            messages_ << text;
            boxesAtMessage = {form_->energyBox->text(), form_->resultBox->text()};
        });
        Enter(typed);
        main_.SetUpProgram();
        QCOMPARE(messages_, QStringList{QStringLiteral("This value is out of range.")});
        QCOMPARE(boxesAtMessage, (QStringList{typed, result}));
        QVERIFY(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty());
        QVERIFY(test::EnergyMarkerVisible() && test::PowerMarkerVisible());
        QCOMPARE(test::EnergyMarkerX(), x);
        QCOMPARE(test::PowerMarkerY(), y);
        QCOMPARE(form_->rowList->ListCount(), TableRows);
    }

    // The energy box reads the energy grammar of every other box and of the command: a bare
    // number is MeV, a unit may follow; what is no energy is refused in the core's words.
    void enterReadsTheEnergyGrammar_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");    // the energy box after Enter, "" when refused
        QTest::addColumn<QString>("message");  // "" when none
        QTest::newRow("MeV bare") << QStringLiteral("5") << QStringLiteral("5.000E+00")
                                  << QString();
        QTest::newRow("keV") << QStringLiteral("100keV") << QStringLiteral("1.000E-01")
                             << QString();
        QTest::newRow("keV spaced")
            << QStringLiteral(" 5300 keV ") << QStringLiteral("5.300E+00") << QString();
        QTest::newRow("MeV/u") << QStringLiteral("2 MeV/u") << QStringLiteral("8.005E+00")
                               << QString();
        QTest::newRow("letters")
            << QStringLiteral("abc") << QString()
            << QStringLiteral("'abc' is not an energy (a number and a unit, e.g. 5.3MeV)");
        QTest::newRow("negative") << QStringLiteral("-5") << QString()
                                  << QStringLiteral("'-5': an energy must be above 0");
        QTest::newRow("a length")
            << QStringLiteral("5 um") << QString()
            << QStringLiteral("'5 um': unknown energy unit 'um'; known: eV, keV, MeV, GeV, MeV/u");
    }
    void enterReadsTheEnergyGrammar() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        LoadFe();
        Enter(typed);
        main_.SetUpProgram();
        QCOMPARE(messages_, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(form_->energyBox->text(), shown);
        QCOMPARE(form_->resultBox->text().isEmpty(), shown.isEmpty());
    }

    // The title and the result are the program's to write: typing there changes nothing, and
    // they can still be selected and copied.
    void titleAndResultTakeNoTyping() {
        LoadFe();
        Enter(QStringLiteral("5"));
        for (platform::TextBox* box : {form_->titleBox, form_->resultBox}) {
            const QString before = box->text();
            QVERIFY(!before.isEmpty());
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("123"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), before);
            box->selectAll();
            QCOMPARE(box->selectedText(), before);
        }
    }

    void clickIntoEnergyBoxEmptiesBoth() {
        LoadFe();
        form_->rowList->SetListIndex(10);
        QVERIFY(!form_->resultBox->text().isEmpty());
        QTest::mouseClick(form_->energyBox, Qt::LeftButton);
        QVERIFY(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty());
        form_->rowList->SetListIndex(10);
        QTest::mouseClick(form_->energyBox, Qt::LeftButton);  // also when it has the focus already
        QVERIFY(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty());
    }

    void arrowButtonEmptiesAndFocusesEnergyBox() {
        form_->compoundList->setFocus();
        QTest::mouseClick(form_->clearButton, Qt::LeftButton);  // before any GO: boxes disabled
        QVERIFY(form_->energyBox->text().isEmpty() && !form_->energyBox->hasFocus());
        LoadFe();
        form_->rowList->SetListIndex(3);
        form_->rowList->setFocus();
        QTest::mouseClick(form_->clearButton, Qt::LeftButton);
        QVERIFY(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty());
        QVERIFY(form_->energyBox->hasFocus());
    }

    void fileClickAfterGoChangesOnlyTitleBox() {
        LoadFe();
        form_->rowList->SetListIndex(20);
        const QString t3 = form_->energyBox->text(), t4 = form_->resultBox->text();
        const QString first = form_->rowList->ListText(0);
        ClickFile(form_->compoundList, Water);
        QCOMPARE(form_->titleBox->text(), TitleOf(QStringLiteral("qec/") + Water));
        QCOMPARE(form_->rowList->ListText(0), first);
        QCOMPARE(form_->rowList->ListIndex(), 20);
        QCOMPARE(form_->energyBox->text(), t3);
        QCOMPARE(form_->resultBox->text(), t4);
        QCOMPARE(Q(Module1::MaterialTitle), QStringLiteral("IRON"));
        QCOMPARE(test::ChartCaption(), QStringLiteral("  IRON"));
        Enter(QStringLiteral("5"));
        QCOMPARE(form_->resultBox->text(),
                 Q(LookupStoppingPower(Module1::MaterialTable, "5").TotalPowerText));
    }

    void failingGoKeepsTheTableInUse() {
        // A table file of two lines only.
        QVERIFY(main_.UseTables({Fe}, {}));
        main_.work().Write(QStringLiteral("qe/99-Bad.qe"),
                           {QStringLiteral("h"), QStringLiteral("BAD")});
        QVERIFY(main_.OpenMainWindow());
        form_ = &main_.form();

        // Nothing loaded yet: the list stays empty and the boxes disabled.
        ClickFile(form_->elementList, QStringLiteral("99-Bad.qe"));
        QCOMPARE(form_->titleBox->text(), QStringLiteral("BAD"));
        Go();
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].contains(QStringLiteral("qe/99-Bad.qe")), qPrintable(messages_[0]));
        QCOMPARE(form_->rowList->ListCount(), 0);
        QVERIFY(!form_->energyBox->isEnabled() && !form_->resultBox->isEnabled());
        QVERIFY(!test::ChartShown());

        // With iron loaded, a failing GO brings iron's rows back and keeps its chart.
        messages_.clear();
        LoadFe();
        const QString first = form_->rowList->ListText(0);
        ClickFile(form_->elementList, QStringLiteral("99-Bad.qe"));
        Go();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_[0].contains(QStringLiteral("qe/99-Bad.qe")));
        QCOMPARE(form_->rowList->ListCount(), TableRows);
        QCOMPARE(form_->rowList->ListText(0), first);
        QVERIFY(form_->energyBox->isEnabled() && form_->resultBox->isEnabled());
        QCOMPARE(Q(Module1::MaterialTitle), QStringLiteral("IRON"));
        QCOMPARE(test::ChartCaption(), QStringLiteral("  IRON"));
        Enter(QStringLiteral("5"));
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(form_->energyBox->text(), QStringLiteral("5.000E+00"));
    }

    void unreadableTitleShowsNothingAndGoReportsIt() {
        form_->titleBox->setText(QStringLiteral("typed"));
        QVERIFY(QFile::remove(QStringLiteral("qe/") + He));  // gone since it was listed
        ClickFile(form_->elementList, He);
        QCOMPARE(form_->titleBox->text(), QString());
        Go();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_[0].contains(QStringLiteral("qe/") + He));
    }

    void sourceButtonShowsOneCreditWindow() {
        QTest::mouseClick(form_->sourceButton, Qt::LeftButton);
        QTest::mouseClick(form_->sourceButton, Qt::LeftButton);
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
        QTest::mouseClick(form_->sourceButton, Qt::LeftButton);
        QVERIFY(credit.isVisible());
        QCOMPARE(&platform::Instance<Form3>::Get(), &credit);
        QCOMPARE(credit.pos(), QPoint(83, 200));
        LoadFe();
        QVERIFY(messages_.isEmpty());
    }

    void endingTheProgram_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("exit button") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("exit button during the load's yield") << 2;
        QTest::newRow("exit button during the yield before the drawing") << 3;
    }
    // Every window goes, also the chart and the credit window, and none comes back: a GO that
    // yielded when the program began to end shows nothing more.
    void endingTheProgram() {
        QFETCH(int, how);
        if (how <= 1) {
            LoadFe();
            QTest::mouseClick(form_->sourceButton, Qt::LeftButton);
            QVERIFY(test::ChartShown());
            if (how == 0)
                QTest::mouseClick(form_->exitButton, Qt::LeftButton);
            else
                QVERIFY(form_->close());
        } else {
            QTest::mouseClick(form_->sourceButton, Qt::LeftButton);
            ClickFile(form_->elementList, Fe);
            auto exit = [this] { QTest::mouseClick(form_->exitButton, Qt::LeftButton); };
            if (how == 2)
                form_->SetBetweenLoadPasses([&] {
                    exit();
                    platform::DoEvents();
                });
            else  // waits for the next yield, the one before the drawing
                form_->SetBetweenLoadPasses(
                    [&] { QMetaObject::invokeMethod(form_, exit, Qt::QueuedConnection); });
            Go();
            form_->SetBetweenLoadPasses(platform::DoEvents);
            QCoreApplication::processEvents();
            QVERIFY(test::ChartCaption().isEmpty());  // GO stopped: nothing was drawn
        }
        QCOMPARE(main_.ends, 1);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // GO lets waiting events run after the list is filled and before the chart is drawn.
    void goYieldsBetweenTheListAndTheChart() {
        ClickFile(form_->elementList, Fe);
        int rowsSeen = -1;
        bool chartSeen = true;
        auto look = [&] {
            rowsSeen = form_->rowList->ListCount();
            chartSeen = test::ChartShown();
        };
        // Posted during the load's yield, which does not handle it: the next yield does.
        form_->SetBetweenLoadPasses(
            [&] { QMetaObject::invokeMethod(form_, look, Qt::QueuedConnection); });
        Go();
        form_->SetBetweenLoadPasses(platform::DoEvents);
        QCOMPARE(rowsSeen, TableRows);
        QVERIFY(!chartSeen);
        QVERIFY(test::ChartShown());
    }

    void windowsPlaceTheirClientAreas() {
        // Under a window manager the frame goes round these.
        QCOMPARE(form_->geometry(), QRect(15, 34, 787, 592));  // 225, 510; 11805 x 8880 twips
        QTest::mouseClick(form_->sourceButton, Qt::LeftButton);
        Form3& credit = platform::Instance<Form3>::Get();
        QVERIFY(QTest::qWaitForWindowExposed(&credit));
        QCOMPARE(credit.geometry(), QRect(83, 200, 395, 196));  // 1245, 3000; 5925 x 2940
    }

    void listsKeepOneEntrySelected_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("byKeyboard");
        for (const char* name : {"File1", "File2", "List1"}) {
            QTest::addRow("%s, Ctrl+click", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, Ctrl+Space", name) << QString::fromLatin1(name) << true;
        }
    }
    void listsKeepOneEntrySelected() {
        QFETCH(QString, list);
        QFETCH(bool, byKeyboard);
        LoadFe();
        ClickFile(form_->compoundList, Water);
        form_->elementList->SetListIndex(0);
        form_->rowList->SetListIndex(1);
        auto* box = form_->findChild<platform::ListBox*>(list);
        QVERIFY(box);
        const int selected = box->ListIndex();
        box->setFocus();
        if (byKeyboard)
            QTest::keyClick(box, Qt::Key_Space, Qt::ControlModifier);
        else
            QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              box->visualItemRect(box->item(selected)).center());
        QCOMPARE(box->selectedItems().size(), 1);
        const int now = box->ListIndex();
        QVERIFY(now >= 0);
        // What the boxes show agrees with what is selected.
        if (box == form_->rowList) {
            QCOMPARE(form_->energyBox->text(),
                     Q(FormatScientific(Module1::Energy[static_cast<std::size_t>(now + 1)])));
        } else {
            auto* files = static_cast<platform::FileListBox*>(box);
            const QString chosen = Q(Module1::MaterialFile);
            if (chosen.startsWith(files->Path() + QLatin1Char('/')))
                QCOMPARE(chosen, files->Path() + QLatin1Char('/') + files->FileName());
            QCOMPARE(form_->titleBox->text(), TitleOf(chosen));
        }
    }

    void textBoxesHaveNoLengthLimit() {
        LoadFe();
        const QString longText(40000, QLatin1Char('7'));
        for (platform::TextBox* box : {form_->titleBox, form_->energyBox, form_->resultBox}) {
            box->setText(QString());
            box->insert(longText);  // as typing or pasting does
            QCOMPARE(box->text().size(), longText.size());
        }
    }

    void longTitleShowsItsStart() {
        QVERIFY(main_.Start({}, {QStringLiteral("PMMA.qec")}));
        form_ = &main_.form();
        ClickFile(form_->compoundList, QStringLiteral("PMMA.qec"));
        const QString title = form_->titleBox->text();
        QVERIFY(title.startsWith(QStringLiteral("POLYMETHYL")));
        QVERIFY(form_->titleBox->fontMetrics().horizontalAdvance(title) > form_->titleBox->width());
        // The character at the box's left edge is the first; the last one is out of sight. (The box
        // scrolls its text when it paints.)
        form_->titleBox->grab();
        const int middle = form_->titleBox->height() / 2;
        QCOMPARE(form_->titleBox->cursorPositionAt(QPoint(6, middle)), 0);
        QVERIFY(form_->titleBox->cursorPositionAt(QPoint(form_->titleBox->width() - 6, middle)) <
                title.size() - 5);
    }

    // A table the loader takes, whose first two rows make the line extended below row 1 fall to
    // zero at 0.001 MeV: the lookup refuses, and says why.
    void noValueBelowTheFirstRowIsRefusedWithItsReason() {
        QStringList lines(HeaderLines, QStringLiteral("header"));
        lines[1] = QStringLiteral("STEEP");
        for (int i = 1; i <= TableRows; ++i) {
            const double e = 0.01 * std::pow(1.1, i - 1);
            const double s = i == 1 ? 1e-300 : (i == 2 ? 1e300 : 1.0);
            lines << QStringLiteral("%1 %2 %3 %4 1 1 1")
                         .arg(e, 0, 'E', 6)
                         .arg(s, 0, 'E', 3)
                         .arg(s, 0, 'E', 3)
                         .arg(2 * s, 0, 'E', 3);  // the total: electronic plus nuclear
        }
        main_.work().Write(QStringLiteral("qe/99-Steep.qe"), lines);
        form_->elementList->SetPath(QStringLiteral("qe"));
        ClickFile(form_->elementList, QStringLiteral("99-Steep.qe"));
        Go();
        QCOMPARE(messages_, QStringList{});
        Enter(QStringLiteral("0.001"));
        QCOMPARE(messages_,
                 QStringList{QStringLiteral("The table gives no value at this energy.")});
        QVERIFY(form_->energyBox->text().isEmpty() && form_->resultBox->text().isEmpty());
        Enter(QStringLiteral("10001"));  // out of range stays out of range
        QCOMPARE(messages_.value(1), QStringLiteral("This value is out of range."));
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
