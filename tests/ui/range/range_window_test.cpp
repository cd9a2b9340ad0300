// The range and energy loss window as the user drives it: a material found by its title, an
// energy typed, layers added and edited, bad input, the keyboard, the Bragg curve, and the way in
// from the main window. The numbers are compared with what alpharange-calc prints for the same
// question, in the same working directory.
#include "ui/range/range_window.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "calc/columns.h"
#include "calc/layer_range.h"
#include "calc/message_text.h"
#include "calc/table.h"
#include "data/material_table.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/message_box.h"
#include "platform/picture_export.h"
#include "platform/save_file.h"
#include "tests/ui/built_tables.h"
#include "tests/ui/exported_picture.h"
#include "tests/ui/main/form1_driver.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"
#include "ui/range/bragg_plot.h"

using namespace alpharange;

namespace {

const QString Water = QStringLiteral("Water, liquid.qec");
const QString Mylar = QStringLiteral("Mylar (PET).qec");
const QString Silicon = QStringLiteral("14-Si.qe");

// What alpharange-calc prints for args in the working directory, as lines.
QStringList Calc(const QStringList& args) {
    return test::Lines(
        QString::fromUtf8(test::CommandOutput(QStringLiteral(ALPHARANGE_CALC_TOOL), args)));
}

// The numbers of the last line of the command's text output.
QStringList LastNumbers(const QStringList& lines) {
    return lines.isEmpty() ? QStringList()
                           : lines.last().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The number at the front of a cell ("884.5 MeV cm²/g" gives "884.5").
QString Front(const QString& cell) { return cell.section(QLatin1Char(' '), 0, 0); }

}  // namespace

class RangeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::BuiltTablesDir> work_;
    RangeWindow* window_ = nullptr;
    QStringList messages_;
    QString saveTo_;

    // Finds a material the way the user does: its title typed into the search, then Enter.
    void Search(const QString& text) {
        QTest::mouseClick(window_->MaterialSearch, Qt::LeftButton);
        window_->MaterialSearch->selectAll();
        QTest::keyClicks(window_->MaterialSearch, text);
        QTest::keyClick(window_->MaterialSearch, Qt::Key_Return);
    }
    void TypeInto(QLineEdit* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Types a cell's new text: the cell clicked, the text typed, Enter.
    void TypeIntoCell(int row, int column, const QString& text) {
        QTableWidget* t = window_->StackTable;
        Settle();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualItemRect(t->item(row, column)).center());
        QTest::keyClick(t, Qt::Key_F2);  // the cell's editor, holding the cell's text
        QWidget* editor = QApplication::focusWidget();
        QCOMPARE(t->currentColumn(), column);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();  // the delegate commits the edit in a queued call
    }
    // The table's columns take their new widths once the events have run.
    static void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QString At(int row, int column) { return window_->AtResults->item(row, column)->text(); }
    QString Cell(int row, int column) { return window_->StackTable->item(row, column)->text(); }

    // Every output the window shows, as text: the results at the energy (mass, then per length),
    // the energy for the range, the stack's cells, its sentence, and the curve or its message.
    struct Outputs {
        QStringList mass, perLength, stackCells;
        QString rangeEnergy, rangeMessage, stackSentence, curveMessage;
        std::size_t curvePoints = 0;
    };
    Outputs Shown() {
        Outputs o;
        for (int r = RangeWindow::Electronic; r <= RangeWindow::Projected; ++r) {
            o.mass << At(r, 0);
            o.perLength << At(r, 1);
        }
        for (int r = 0; r < window_->StackTable->rowCount(); ++r)
            for (int c = RangeWindow::EnergyInColumn; c < RangeWindow::ColumnCount; ++c)
                o.stackCells << Cell(r, c);
        o.rangeEnergy = window_->RangeEnergy->text();
        o.rangeMessage = window_->RangeMessage->text();
        o.stackSentence = window_->StackMessage->text();
        o.curveMessage = QString::fromStdString(window_->BraggCurve->Model().message);
        o.curvePoints = window_->BraggCurve->Model().depthUm.size();
        return o;
    }
    static bool AllEmpty(const QStringList& texts) {
        return std::all_of(texts.begin(), texts.end(),
                           [](const QString& t) { return t.isEmpty(); });
    }
    static bool NoneEmpty(const QStringList& texts) {
        return std::none_of(texts.begin(), texts.end(),
                            [](const QString& t) { return t.isEmpty(); });
    }

  private slots:
    void initTestCase() { test::InstallWindowTestHooks(messages_, saveTo_); }

    void init() {
        work_ =
            std::make_unique<test::BuiltTablesDir>(QStringList{Silicon}, QStringList{Water, Mylar});
        QVERIFY(work_->ok());
        messages_.clear();
        window_ = new RangeWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void cleanup() {
        delete window_;
        window_ = nullptr;
        platform::Instance<RangeWindow>::Discard();
        platform::Instance<Form2>::Discard();
        platform::Instance<Form1>::Discard();
        work_.reset();
    }

    void waterAtFiveMeVShowsWhatTheCommandPrints() {
        Search(QStringLiteral("water, l"));
        QCOMPARE(window_->ChosenMaterial(), QStringLiteral("qec/Water, liquid.qec").toStdString());
        QCOMPARE(window_->DensityBox->text(), QStringLiteral("1.000"));
        TypeInto(window_->EnergyBox, QStringLiteral("5"));
        QTest::keyClick(window_->EnergyBox, Qt::Key_Return);

        // Energy, electronic, nuclear, total (MeV cm2/g), CSDA and projected range (um), detour,
        // range straggling (um).
        const QStringList mass =
            LastNumbers(Calc({"at", "water, liquid", "5", "--unit-length", "um"}));
        QCOMPARE(mass.size(), 8);
        QCOMPARE(Front(At(0, 0)), mass[1]);
        QCOMPARE(Front(At(1, 0)), mass[2]);
        QCOMPARE(Front(At(2, 0)), mass[3]);
        QCOMPARE(Front(At(3, 1)), mass[4]);
        QCOMPARE(Front(At(4, 1)), mass[5]);
        QCOMPARE(Front(At(5, 0)), mass[6]);
        // Stopping in keV/um, ranges in g/cm2.
        const QStringList linear = LastNumbers(Calc(
            {"at", "water, liquid", "5", "--unit-stopping", "keV/um", "--unit-length", "g/cm2"}));
        QCOMPARE(linear.size(), 8);
        QCOMPARE(Front(At(0, 1)), linear[1]);
        QCOMPARE(Front(At(1, 1)), linear[2]);
        QCOMPARE(Front(At(2, 1)), linear[3]);
        QCOMPARE(Front(At(3, 0)), linear[4]);
        QCOMPARE(Front(At(4, 0)), linear[5]);

        // The same energy per nucleon: 5 MeV / 4.0026 u.
        TypeInto(window_->EnergyBox, QStringLiteral("1.249188028"));
        window_->EnergyUnit->setFocus();
        QTest::keyClick(window_->EnergyUnit, Qt::Key_Down);
        QCOMPARE(window_->EnergyUnit->currentText(), QStringLiteral("MeV/u"));
        QCOMPARE(Front(At(2, 0)), mass[3]);

        // The inverse: the CSDA range printed gives back 5 MeV.
        window_->EnergyUnit->setCurrentIndex(1);
        TypeInto(window_->RangeBox, mass[4]);
        const QStringList inverse =
            LastNumbers(Calc({"range-to-energy", "water, liquid", mass[4] + "um"}));
        QVERIFY(!inverse.isEmpty());
        QCOMPARE(Front(window_->RangeEnergy->text()), inverse.last());
        // The same range taken as a projected range: the command's --projected energy, which
        // lies above the CSDA one (the projected range is the shorter).
        window_->ProjectedRange->setFocus();
        QTest::keyClick(window_->ProjectedRange, Qt::Key_Space);
        QVERIFY(window_->ProjectedRange->isChecked());
        const QStringList projected =
            LastNumbers(Calc({"range-to-energy", "water, liquid", mass[4] + "um", "--projected"}));
        QVERIFY(!projected.isEmpty());
        QCOMPARE(Front(window_->RangeEnergy->text()), projected.last());
        QVERIFY(projected.last().toDouble() > inverse.last().toDouble());
        QVERIFY(messages_.isEmpty());
    }

    void threeLayerStackGivesTheCommandsEnergies() {
        for (const QString& title : {QStringLiteral("mylar"), QStringLiteral("silicon"),
                                     QStringLiteral("water, liquid")}) {
            Search(title);
            QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        }
        QCOMPARE(window_->StackTable->rowCount(), 3);
        TypeIntoCell(0, RangeWindow::ThicknessColumn, QStringLiteral("6"));
        TypeIntoCell(1, RangeWindow::ThicknessColumn, QStringLiteral("5"));
        TypeIntoCell(2, RangeWindow::ThicknessColumn, QStringLiteral("100"));
        TypeInto(window_->EnergyBox, QStringLiteral("5.3"));
        QCOMPARE(Cell(0, RangeWindow::ThicknessColumn), QStringLiteral("6"));

        const QStringList csv = Calc({"through", "5.3", "mylar", "6um", "silicon", "5um",
                                      "water, liquid", "100um", "--csv"});
        QCOMPARE(csv.size(), 4);
        for (int layer = 0; layer < 3; ++layer) {
            // The material's title may hold a comma: the numbers are counted from the end, past
            // the two straggling columns and the straggling regime.
            QStringList f = csv[layer + 1].split(QLatin1Char(','));
            f.resize(f.size() - 3);
            const auto shown = [&](int fromEnd) {
                return QString::fromStdString(calc::FourFigures(f[f.size() - fromEnd].toDouble()));
            };
            QCOMPARE(Cell(layer, RangeWindow::EnergyInColumn), shown(5));
            QCOMPARE(Front(Cell(layer, RangeWindow::EnergyOutColumn)), shown(4));  // then ± sigma
            QCOMPARE(Cell(layer, RangeWindow::DepositedColumn), shown(3));
            const bool stops = f[f.size() - 2] == QLatin1String("yes");
            QCOMPARE(Cell(layer, RangeWindow::StopColumn).isEmpty(), !stops);
            if (stops)
                QVERIFY(Cell(layer, RangeWindow::StopColumn)
                            .startsWith(QStringLiteral("at %1 µm ± ").arg(shown(1))));
        }
        QVERIFY(window_->StackMessage->text().contains(QStringLiteral("layer 3")));

        // The curve's layers and stop: the stop depth is the two first layers and the third's.
        const BraggPlotModel& m = window_->BraggCurve->Model();
        QCOMPARE(m.layers.size(), std::size_t{3});
        QVERIFY(m.stopUm.has_value());
        const double stopInWater = csv[3].section(QLatin1Char(','), -4, -4).toDouble();
        QVERIFY(std::abs(*m.stopUm - (6 + 5 + stopInWater)) < 1e-6);
        QCOMPARE(m.layers[1].startUm, 6.0);
        QCOMPARE(m.layers[2].startUm, 11.0);
    }

    // The stack sentence flags a spread outside the Gaussian's range, and the range straggling
    // that leaves out the part below the table, as the command does.
    void stackSentenceSaysWhereTheGaussianDoesNotHold() {
        Search(QStringLiteral("water, l"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        TypeIntoCell(0, RangeWindow::ThicknessColumn, QStringLiteral("10"));
        TypeInto(window_->EnergyBox, QStringLiteral("100"));
        const QString thin = window_->StackMessage->text();
        QVERIFY2(thin.contains(QStringLiteral(
                     "Layer 1: the spread is outside the Gaussian's range: a thin layer")),
                 qPrintable(thin));
        TypeInto(window_->EnergyBox, QStringLiteral("5.3"));
        QVERIFY2(!window_->StackMessage->text().contains(QStringLiteral("outside the Gaussian")),
                 qPrintable(window_->StackMessage->text()));
    }

    void stackSentenceSaysWhatTheRangeStragglingLeavesOut() {
        delete window_;
        platform::Instance<RangeWindow>::Discard();
        work_.reset();  // back in the first folder before the next is made
        work_ = std::make_unique<test::BuiltTablesDir>(QStringList{QStringLiteral("79-Au.qe")},
                                                       QStringList{});
        QVERIFY(work_->ok());
        window_ = new RangeWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        Search(QStringLiteral("gold"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        TypeIntoCell(0, RangeWindow::ThicknessColumn, QStringLiteral("20"));
        TypeInto(window_->EnergyBox, QStringLiteral("5.3"));
        const QString gold = window_->StackMessage->text();
        QVERIFY2(gold.contains(QStringLiteral("The range straggling of GOLD leaves out the part")),
                 qPrintable(gold));
    }

    void deleteRemovesALayerAndTheButtonsReorder() {
        for (const QString& title : {QStringLiteral("mylar"), QStringLiteral("silicon"),
                                     QStringLiteral("water, liquid")}) {
            Search(title);
            QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        }
        QTableWidget* t = window_->StackTable;
        Settle();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualItemRect(t->item(1, RangeWindow::EnergyInColumn)).center());
        QTest::mouseClick(window_->MoveLayerUp, Qt::LeftButton);
        QCOMPARE(Cell(0, RangeWindow::MaterialColumn), QStringLiteral("SILICON"));
        t->setFocus();
        QCOMPARE(t->currentRow(), 0);
        QTest::keyClick(t, Qt::Key_Delete);
        QCOMPARE(t->rowCount(), 2);
        QVERIFY(Cell(0, RangeWindow::MaterialColumn).contains(QStringLiteral("MYLAR")));
        // Delete inside a thickness being edited edits the text, and keeps the row.
        Settle();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualItemRect(t->item(0, RangeWindow::ThicknessColumn)).center());
        QTest::keyClick(t, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor != nullptr);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(editor->text(), QStringLiteral("0"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(t->rowCount(), 2);
    }

    void tabVisitsEveryControlInReadingOrder() {
        Search(QStringLiteral("water, l"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        window_->MaterialSearch->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 24; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        const QStringList expected = {
            "MaterialSearch",   "MaterialList", "DensityBox",  "EnergyBox",      "EnergyUnit",
            "AtResults",        "RangeBox",     "RangeUnit",   "ProjectedRange", "StackTable",
            "AddLayer",         "RemoveLayer",  "MoveLayerUp", "MoveLayerDown",  "OpenLayersButton",
            "SaveLayersButton", "BraggCurve",   "LogDepth",    "LogStopping",    "BeamStraggling",
            "IonsBox",          "SeedBox",      "RunButton",   "StopPlotChoice", "StopProfile"};
        QCOMPARE(visited, expected);
        // Every control the user reaches has a name a screen reader can say.
        for (const QString& name : expected) {
            auto* w = window_->findChild<QWidget*>(name);
            QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
            QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
    }

    void badInputIsMarkedBesideTheBoxNeverInAMessageBox() {
        Search(QStringLiteral("water, l"));
        TypeInto(window_->EnergyBox, QStringLiteral("abc"));
        QVERIFY(window_->EnergyBox->property("invalid").toBool());
        QVERIFY(!window_->EnergyMessage->text().isEmpty());
        QVERIFY(At(2, 0).isEmpty());
        QVERIFY(!window_->BraggCurve->Model().message.empty());
        TypeInto(window_->EnergyBox, QStringLiteral("20000"));
        QVERIFY(window_->EnergyBox->property("invalid").toBool());
        QVERIFY2(window_->EnergyMessage->text().contains(QStringLiteral("outside")),
                 qPrintable(window_->EnergyMessage->text()));
        TypeInto(window_->EnergyBox, QStringLiteral("5 keV"));
        QVERIFY(!window_->EnergyBox->property("invalid").toBool());
        QVERIFY(window_->EnergyMessage->text().isEmpty());
        QVERIFY(!At(2, 0).isEmpty());

        TypeInto(window_->RangeBox, QStringLiteral("12 parsec"));
        QVERIFY(window_->RangeBox->property("invalid").toBool());
        QVERIFY2(window_->RangeMessage->text().contains(QStringLiteral("um")),
                 qPrintable(window_->RangeMessage->text()));
        QVERIFY(window_->RangeEnergy->text().isEmpty());
        TypeInto(window_->DensityBox, QStringLiteral("0"));
        QVERIFY(window_->DensityBox->property("invalid").toBool());

        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        TypeIntoCell(0, RangeWindow::ThicknessColumn, QStringLiteral("thick"));
        QVERIFY2(window_->StackMessage->text().startsWith(QStringLiteral("layer 1:")),
                 qPrintable(window_->StackMessage->text()));
        QVERIFY(Cell(0, RangeWindow::EnergyInColumn).isEmpty());
        QVERIFY(messages_.isEmpty());
    }

    // Hostile boxes: each is refused beside its box or gives finite numbers; no value shown is
    // "nan" or "inf", and nothing crashes.
    void oddInputNeverShowsAMadeUpNumber_data() {
        QTest::addColumn<QString>("energy");
        QTest::addColumn<QString>("thickness");
        QTest::addColumn<bool>("energyOk");
        QTest::newRow("blanks around") << "  5  "
                                       << "10" << true;
        QTest::newRow("nan") << "nan"
                             << "10" << false;
        QTest::newRow("inf") << "inf"
                             << "10" << false;
        QTest::newRow("negative") << "-5"
                                  << "10" << false;
        QTest::newRow("too big to be a double") << "1e400"
                                                << "10" << false;
        QTest::newRow("below the table") << "5e-300"
                                         << "10" << false;
        QTest::newRow("decimal comma") << "5,3"
                                       << "10" << false;
        QTest::newRow("huge thickness") << "5"
                                        << "1e308 m" << true;
        QTest::newRow("zero thickness") << "5"
                                        << "0" << true;
        QTest::newRow("negative thickness") << "5"
                                            << "-1" << true;
        QTest::newRow("nan thickness") << "5"
                                       << "nan" << true;
    }
    void oddInputNeverShowsAMadeUpNumber() {
        QFETCH(QString, energy);
        QFETCH(QString, thickness);
        QFETCH(bool, energyOk);
        Search(QStringLiteral("water, l"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        Search(QStringLiteral("mylar"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        TypeIntoCell(0, RangeWindow::ThicknessColumn, thickness);
        TypeInto(window_->EnergyBox, energy);
        QCOMPARE(!window_->EnergyBox->property("invalid").toBool(), energyOk);
        QStringList shown;
        for (int r = 0; r < RangeWindow::AtRows; ++r)
            for (int c = 0; c < 2; ++c) shown << At(r, c);
        for (int r = 0; r < window_->StackTable->rowCount(); ++r)
            for (int c = RangeWindow::EnergyInColumn; c < RangeWindow::ColumnCount; ++c)
                shown << Cell(r, c);
        for (const QString& text : shown)
            QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) &&
                         !text.contains(QStringLiteral("inf"), Qt::CaseInsensitive),
                     qPrintable(text));
        for (double v : window_->BraggCurve->Model().stoppingKeVPerUm) QVERIFY(std::isfinite(v));
        for (double v : window_->BraggCurve->Model().depthUm) QVERIFY(std::isfinite(v));
        QVERIFY(messages_.isEmpty());
    }

    // A density that cannot be used blanks what needs it (values per length, a range typed as a
    // length, a stack with a layer of the material, the curve) and says why in each place; the
    // values per mass stay. A good density brings everything back.
    void aRefusedDensityBlanksEveryOutputThatNeedsIt_data() {
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too big to be a double") << "1e400"
                                                << "give the density in g/cm3, a number above 0";
        QTest::newRow("not a number") << "abc"
                                      << "give the density in g/cm3, a number above 0";
        QTest::newRow("hexadecimal") << "0x1p0"
                                     << "write the number in decimal, not hexadecimal";
        QTest::newRow("infinity") << "inf"
                                  << "give the density in g/cm3, a number above 0";
        QTest::newRow("decimal comma") << "1,2"
                                       << "use a decimal point: 1.2";
        QTest::newRow("zero") << "0"
                              << "above 0";
        QTest::newRow("negative") << "-1"
                                  << "above 0";
        QTest::newRow("empty") << ""
                               << "type a density";
        QTest::newRow("beyond the densities taken") << "1e300"
                                                    << "from 1e-100 to 1e100";
    }
    void aRefusedDensityBlanksEveryOutputThatNeedsIt() {
        QFETCH(QString, density);
        QFETCH(QString, reason);
        Search(QStringLiteral("mylar"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        Search(QStringLiteral("water, l"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        TypeIntoCell(1, RangeWindow::ThicknessColumn, QStringLiteral("100"));
        TypeInto(window_->EnergyBox, QStringLiteral("5.3"));
        TypeInto(window_->RangeBox, QStringLiteral("20"));
        // With the density that works first: the last one taken before the refused one.
        TypeInto(window_->DensityBox, QStringLiteral("1e40"));
        Outputs o = Shown();
        QVERIFY(NoneEmpty(o.perLength));
        QVERIFY2(o.perLength[2].contains(QStringLiteral("e+4")), qPrintable(o.perLength[2]));
        TypeInto(window_->DensityBox, QStringLiteral("1"));
        o = Shown();
        QVERIFY(NoneEmpty(o.perLength) && !o.rangeEnergy.isEmpty() && o.curvePoints > 0);
        QCOMPARE(o.stackCells.count(QString()), 1);  // only the first layer's stop is empty

        TypeInto(window_->DensityBox, density);
        if (density.isEmpty()) QTest::keyClick(window_->DensityBox, Qt::Key_Delete);
        QVERIFY(window_->DensityBox->property("invalid").toBool());
        QVERIFY2(window_->DensityMessage->text().contains(reason),
                 qPrintable(window_->DensityMessage->text()));
        o = Shown();
        QVERIFY(NoneEmpty(o.mass));
        QVERIFY2(AllEmpty(o.perLength), qPrintable(o.perLength.join(QLatin1Char('|'))));
        QVERIFY(o.rangeEnergy.isEmpty());
        QVERIFY(AllEmpty(o.stackCells));
        QCOMPARE(o.curvePoints, std::size_t{0});
        for (const QString& said : {o.rangeMessage, o.stackSentence, o.curveMessage})
            QVERIFY2(
                said.contains(QStringLiteral("density of WATER, LIQUID")) && said.contains(reason),
                qPrintable(said));
        QVERIFY(!window_->RangeBox->property("invalid").toBool());  // the range box is not at fault

        // A range in g/cm² needs no density; nor does a stack without the material.
        window_->RangeUnit->setCurrentText(QStringLiteral("mg/cm²"));
        QVERIFY(!Shown().rangeEnergy.isEmpty());
        window_->StackTable->setCurrentCell(1, RangeWindow::ThicknessColumn);
        QTest::mouseClick(window_->RemoveLayer, Qt::LeftButton);
        o = Shown();
        QVERIFY(NoneEmpty(o.stackCells.mid(0, 3)));
        QVERIFY(o.curvePoints > 0);

        TypeInto(window_->DensityBox, QStringLiteral("1.0"));
        QVERIFY(!window_->DensityBox->property("invalid").toBool());
        QVERIFY(NoneEmpty(Shown().perLength));
        QVERIFY(messages_.isEmpty());
    }

    // An energy that cannot be used says why in the plot, as beside its box; a refused energy is
    // quoted with its own figures.
    void aRefusedEnergySaysWhyInThePlot_data() {
        QTest::addColumn<QString>("energy");
        QTest::addColumn<bool>("layers");
        QTest::addColumn<QString>("reason");
        QTest::newRow("just past the table, alone")
            << "1000.0001" << false << "1000.0001 MeV is outside the table of";
        QTest::newRow("just past the table, a stack")
            << "1000.0001" << true << "1000.0001 MeV is outside the table of";
        QTest::newRow("below the table, alone")
            << "0.0009" << false << "0.0009 MeV is outside the table of";
        QTest::newRow("not a number") << "abc" << false << "abc";
        QTest::newRow("empty") << "" << false << "Type an energy to see the Bragg curve.";
    }
    void aRefusedEnergySaysWhyInThePlot() {
        QFETCH(QString, energy);
        QFETCH(bool, layers);
        QFETCH(QString, reason);
        Search(QStringLiteral("water, l"));
        if (layers) QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        TypeInto(window_->EnergyBox, QStringLiteral("5"));
        QVERIFY(Shown().curvePoints > 0);
        TypeInto(window_->EnergyBox, energy);
        if (energy.isEmpty()) QTest::keyClick(window_->EnergyBox, Qt::Key_Delete);
        const Outputs o = Shown();
        QVERIFY(AllEmpty(o.mass) && AllEmpty(o.perLength) && AllEmpty(o.stackCells));
        QCOMPARE(o.curvePoints, std::size_t{0});
        QVERIFY2(o.curveMessage.startsWith(reason) || o.curveMessage.contains(reason),
                 qPrintable(o.curveMessage));
        if (!energy.isEmpty()) {
            QVERIFY(window_->EnergyBox->property("invalid").toBool());
            QVERIFY2(window_->EnergyMessage->text().contains(reason),
                     qPrintable(window_->EnergyMessage->text()));
        }
    }

    // A 5.3 MeV alpha in water: the curve rises to its peak just before the end of its range, and
    // the peak stands where the residual range is the range at the energy of the table's largest
    // total stopping power.
    void braggPeakStandsAtTheResidualRangeOfTheLargestStopping() {
        Search(QStringLiteral("water, l"));
        TypeInto(window_->EnergyBox, QStringLiteral("5.3"));
        const BraggPlotModel& m = window_->BraggCurve->Model();
        QVERIFY(m.stopUm.has_value());

        calc::Result<calc::Table> water = calc::LoadTable("qec/" + Water.toStdString());
        QVERIFY(water.ok());
        const MaterialTableData& rows = water->rows();
        // The largest total stopping power of the table; rounded to four figures it may stand
        // on two neighbouring rows (0.70 and 0.75 MeV here), and the peak then anywhere between.
        double largest = 0;
        for (int i = 1; i <= TableRows; ++i)
            largest = std::max(largest, rows.StoppingPower[3][static_cast<std::size_t>(i)]);
        double low = 0, high = 0;
        for (int i = 1; i <= TableRows; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (rows.StoppingPower[3][k] != largest) continue;
            if (low == 0) low = rows.Energy[k];
            high = rows.Energy[k];
        }
        const double peakEnergy = low;
        const double range = calc::LayerRangeAt(*water, 5.3) * 1e4;  // µm at 1 g/cm3
        const double nearest = range - calc::LayerRangeAt(*water, high) * 1e4;
        const double farthest = range - calc::LayerRangeAt(*water, low) * 1e4;
        const double step = *m.stopUm / 1000;
        const int peak = PeakIndex(m);
        QVERIFY(peak > 0);
        const double depth = m.depthUm[static_cast<std::size_t>(peak)];
        QVERIFY2(depth >= nearest - step && depth <= farthest + step,
                 qPrintable(QStringLiteral("peak at %1 µm, expected %2 to %3 µm, step %4 µm")
                                .arg(depth)
                                .arg(nearest)
                                .arg(farthest)
                                .arg(step)));
        // About 41 µm of range, the peak some 4 to 5 µm before its end, at about 0.7 MeV.
        QVERIFY(range > 39 && range < 43);
        QVERIFY(range - depth > 3.5 && range - depth < 5.5);
        QVERIFY(peakEnergy > 0.5 && peakEnergy < 0.9);
        // Rising all the way to the peak, falling after it.
        for (int i = 1; i <= peak; ++i)
            QVERIFY(m.stoppingKeVPerUm[static_cast<std::size_t>(i)] >=
                    m.stoppingKeVPerUm[static_cast<std::size_t>(i - 1)]);
        for (std::size_t i = static_cast<std::size_t>(peak) + 1; i < m.depthUm.size(); ++i)
            QVERIFY(m.stoppingKeVPerUm[i] <= m.stoppingKeVPerUm[i - 1]);
        QVERIFY(std::abs(*m.stopUm - range) < 1e-9 * range);
    }

    void braggCurveExportIsTheCurveOnTheScreen() {
        Search(QStringLiteral("water, l"));
        TypeInto(window_->EnergyBox, QStringLiteral("5.3"));
        QTest::mouseClick(window_->LogStopping, Qt::LeftButton);
        QVERIFY(window_->BraggCurve->Model().logStopping);
        // The splitter dragged up: on the small test screen the curve gets the room for its
        // axis titles.
        window_->findChild<QSplitter*>()->setSizes({100, 400});
        Settle();
        saveTo_ = work_->path() + QStringLiteral("/bragg.png");
        bool found = false;
        platform::SetContextMenuHook([&](QMenu& menu) {
            auto* a = menu.findChild<QAction*>(QStringLiteral("SaveChartPng"));
            found = a != nullptr;
            if (a) a->trigger();
        });
        test::RightClick(window_->BraggCurve, QPoint(100, 100));
        platform::SetContextMenuHook(nullptr);
        QVERIFY(found);
        const QImage png(saveTo_);
        BraggPlot* plot = window_->BraggCurve;
        window_->setFocus();  // no focus frame on the plot
        const QImage screen = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString notCaptioned = test::NotUnderACaption(png, screen);
        QVERIFY2(notCaptioned.isEmpty(), qPrintable(notCaptioned));

        // The SVG of the same picture: it parses, and its curve runs through every sample.
        saveTo_ = work_->path() + QStringLiteral("/bragg.svg");
        platform::SetContextMenuHook([](QMenu& menu) {
            menu.findChild<QAction*>(QStringLiteral("SaveChartSvg"))->trigger();
        });
        test::RightClick(window_->BraggCurve, QPoint(100, 100));
        platform::SetContextMenuHook(nullptr);
        QFile file(saveTo_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        QVERIFY(QSvgRenderer(svg).isValid());
        QVERIFY(svg.contains("Stopping power (keV/"));
        // The longest polyline: its points are pairs "x,y" apart by blanks.
        int longest = 0;
        QXmlStreamReader xml(svg);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("polyline"))
                longest = std::max(longest,
                                   static_cast<int>(xml.attributes()
                                                        .value(QStringLiteral("points"))
                                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                                        .size()));
        }
        QVERIFY2(longest >= static_cast<int>(plot->Model().depthUm.size()) - 2,
                 qPrintable(QString::number(longest)));
    }

    // The window fits 1280 x 720 with room for its frame, and even 1366 x 768 at scale 2
    // (683 x 384 logical pixels, less a title bar of 30): the boxes scroll in their pane and the
    // curve shares the height. Shown, it lies on its screen (here the 800 x 600 test screen,
    // smaller than the window's first size).
    void fitsSmallScreensAndLiesOnTheScreen() {
        const QSize minimum = window_->minimumSize();
        QVERIFY2(minimum.width() <= 683 && minimum.height() <= 384 - 30 && minimum.height() > 0,
                 qPrintable(QStringLiteral("%1 x %2").arg(minimum.width()).arg(minimum.height())));
        QTRY_VERIFY2(window_->screen()->availableGeometry().contains(window_->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3 x %4")
                                    .arg(window_->x())
                                    .arg(window_->y())
                                    .arg(window_->width())
                                    .arg(window_->height())));
    }

    // At the smallest size, a long message wraps: the window keeps its width and the material
    // box its place, and a message appearing moves nothing below it.
    void aMessageNeitherWidensTheWindowNorMovesTheBoxes() {
        Search(QStringLiteral("water, l"));
        window_->resize(window_->minimumSize());
        Settle();
        const int width = window_->width();
        const QRect list = window_->MaterialList->geometry();
        const QPoint table = window_->AtResults->mapTo(window_, QPoint(0, 0));
        TypeInto(window_->DensityBox, QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"));
        TypeInto(window_->EnergyBox, QStringLiteral("abc"));
        TypeInto(window_->RangeBox, QStringLiteral("12 parsec"));
        Settle();
        QVERIFY(window_->DensityMessage->text().size() > 40);
        QVERIFY(!window_->EnergyMessage->text().isEmpty());
        QCOMPARE(window_->width(), width);
        QCOMPARE(window_->MaterialList->geometry().width(), list.width());
        QCOMPARE(window_->AtResults->mapTo(window_, QPoint(0, 0)), table);
    }

    // At the smallest size every value stands whole in its column (the columns scroll instead),
    // measured by what the cell's own delegate asks for.
    void noValueIsCutShortAtTheSmallestSize() {
        Search(QStringLiteral("water, l"));
        TypeInto(window_->EnergyBox, QStringLiteral("5"));
        for (const QString& title : {QStringLiteral("mylar"), QStringLiteral("water, l")}) {
            Search(title);
            QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        }
        TypeIntoCell(1, RangeWindow::ThicknessColumn, QStringLiteral("30"));
        window_->resize(window_->minimumSize());
        Settle();
        int checked = 0;
        for (QTableWidget* table : {window_->AtResults, window_->StackTable})
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    const QTableWidgetItem* item = table->item(r, c);
                    if (!item || item->text().isEmpty()) continue;
                    QStyleOptionViewItem option;
                    option.initFrom(table->viewport());
                    option.font = table->font();
                    const QModelIndex index = table->model()->index(r, c);
                    const int needed =
                        table->itemDelegateForIndex(index)->sizeHint(option, index).width();
                    QVERIFY2(table->columnWidth(c) >= needed,
                             qPrintable(QStringLiteral("%1 (%2 < %3)")
                                            .arg(item->text())
                                            .arg(table->columnWidth(c))
                                            .arg(needed)));
                    ++checked;
                }
        QVERIFY(checked >= 12 + 2 * 6);
    }

    // What a screen reader reads of each control: its name is what a sighted user reads (the
    // caption on it or beside it, or what a result is), and a result's or a message's shown text
    // is its description, kept up to date.
    void aScreenReaderReadsWhatIsShown() {
        Search(QStringLiteral("water, l"));
        TypeInto(window_->EnergyBox, QStringLiteral("5"));
        TypeInto(window_->RangeBox, QStringLiteral("20"));
        QTest::mouseClick(window_->AddLayer, Qt::LeftButton);
        const auto read = [](QObject* o, QAccessible::Text what) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
            return a ? a->text(what) : QStringLiteral("(none)");
        };
        QToolButton* clear = window_->MaterialSearch->findChild<QToolButton*>();
        QVERIFY(clear && clear->isVisible());
        struct Reading {
            QObject* control;
            QString name;
            QString described;  // the description, or for a box with a choice its value
        };
        const Reading readings[] = {
            {window_, "Range and energy loss", ""},
            {window_->MaterialSearch, "Search", "Search by title"},
            {clear, "Clear", "Clear"},
            {window_->DensityBox, "Density in g/cm³", ""},
            {window_->EnergyBox, "Energy", ""},
            {window_->EnergyUnit, "Energy unit", "MeV"},
            {window_->RangeBox, "Range", ""},
            {window_->RangeUnit, "Range unit", "µm"},
            {window_->RangeEnergy, "Energy", window_->RangeEnergy->text()},
            {window_->StackMessage, "Stack result", window_->StackMessage->text()},
            {window_->MoveLayerUp, "Move up", ""},
            {window_->LogDepth, "Logarithmic depth", ""},
            {window_->BeamStraggling, "Beam with range straggling",
             window_->BeamStraggling->toolTip()},
        };
        for (const Reading& r : readings) {
            const QString what = r.control->objectName();
            QCOMPARE(read(r.control, QAccessible::Name), r.name);
            const bool choice = qobject_cast<QComboBox*>(r.control) != nullptr;
            QCOMPARE(read(r.control, choice ? QAccessible::Value : QAccessible::Description),
                     r.described);
        }
        QVERIFY(window_->RangeEnergy->text().endsWith(QStringLiteral("MeV")));
        QVERIFY(!window_->StackMessage->text().isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(window_)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(window_->BraggCurve)->role(),
                 QAccessible::Graphic);

        // Messages are read as they change, and a bad cell carries its reason.
        QCOMPARE(read(window_->EnergyMessage, QAccessible::Description), QString());
        TypeInto(window_->EnergyBox, QStringLiteral("abc"));
        QVERIFY(!window_->EnergyMessage->text().isEmpty());
        QCOMPARE(read(window_->EnergyMessage, QAccessible::Name), QStringLiteral("Energy message"));
        QCOMPARE(read(window_->EnergyMessage, QAccessible::Description),
                 window_->EnergyMessage->text());
        TypeInto(window_->EnergyBox, QStringLiteral("5"));
        TypeIntoCell(0, RangeWindow::ThicknessColumn, QStringLiteral("thick"));
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(window_->StackTable)->tableInterface();
        QVERIFY(table);
        const QString reason =
            table->cellAt(0, RangeWindow::ThicknessColumn)->text(QAccessible::Description);
        QVERIFY(!reason.isEmpty());
        QCOMPARE(window_->StackMessage->text(), QStringLiteral("layer 1: ") + reason);
    }

    // Enter presses the focused button, as Space does.
    void enterPressesTheFocusedButton() {
        Search(QStringLiteral("water, l"));
        window_->AddLayer->setFocus();
        QTest::keyClick(window_->AddLayer, Qt::Key_Return);
        QCOMPARE(window_->StackTable->rowCount(), 1);
    }

    void openedFromTheMainWindowWithTheLoadedTableAndClosedWithoutATrace() {
        Form1& form = platform::Instance<Form1>::Get();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(test::ClickFile(form.compoundList, Water));
        test::ClickGo(form);
        form.rowList->SetListIndex(20);
        const QString energy = form.energyBox->text();
        form.activateWindow();
        QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
        RangeWindow* opened = platform::Instance<RangeWindow>::IfExists();
        QVERIFY(opened != nullptr);
        QVERIFY(opened->isVisible());
        QCOMPARE(opened->ChosenMaterial(), "qec/" + Water.toStdString());
        // Another material chosen there stays chosen when it is opened again without a new GO.
        opened->ChooseMaterial("qec/" + Mylar.toStdString());
        opened->close();
        QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(opened->ChosenMaterial(), "qec/" + Mylar.toStdString());
        opened->close();
        QCOMPARE(form.rowList->ListCount(), TableRows);
        QCOMPARE(form.rowList->ListIndex(), 20);
        QCOMPARE(form.energyBox->text(), energy);
        QVERIFY(messages_.isEmpty());
    }
};

QTEST_MAIN(RangeWindowTest)
#include "range_window_test.moc"
