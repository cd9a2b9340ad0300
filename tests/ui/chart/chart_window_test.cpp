// The chart window itself: its frame, place, controls, and its life (Close hides and keeps,
// the close box discards, the next use creates it afresh and hidden).
#include <QFontInfo>
#include <QPushButton>
#include <QtTest>

#include "data/material_table.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/picture_box.h"
#include "tests/ui/chart/chart_fixture.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

using namespace alpharange;
using namespace alpharange::test;

class ChartWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::InstallFontSubstitutions(); }
    void cleanup() { platform::Instance<Form2>::Discard(); }

    void windowIsAFixedDialogOutOfTheTaskbarAtItsPlace() {
        Form2& f = Chart();
        QVERIFY(!f.isVisible());
        QVERIFY(f.windowTitle().isEmpty());
        QCOMPARE(f.objectName(), QStringLiteral("Form2"));
        const Qt::WindowFlags flags = f.windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);  // kept out of the taskbar
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(f.minimumSize(), QSize(543, 548));  // 8145 x 8220 twips, not resizable
        QCOMPARE(f.maximumSize(), QSize(543, 548));
        QCOMPARE(f.geometry(), QRect(803, 42, 543, 548));  // client area at 12045, 630 twips
    }

    void controlsHaveTheirPlacesAndSettings() {
        Form2& f = Chart();
        QCOMPARE(f.Picture1->objectName(), QStringLiteral("Picture1"));
        QCOMPARE(f.Picture1->geometry(), QRect(8, 8, 529, 529));
        QCOMPARE(f.Picture1->InnerRect(), QRect(2, 2, 525, 525));
        QCOMPARE(f.Picture1->BackColor(), QColor(0, 0, 128));
        QCOMPARE(f.Picture1->ForeColor(), QColor(255, 255, 255));
        QCOMPARE(f.Picture1->FontSize(), 12.0);
        QCOMPARE(QFontInfo(f.Picture1->TextFont()).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(f.Picture1->ScaleLeft(), -1.5);
        QCOMPARE(f.Picture1->ScaleTop(), 19.1);
        QCOMPARE(f.Picture1->ScaleWidth(), 18.1);
        QCOMPARE(f.Picture1->ScaleHeight(), -21.0);
        QCOMPARE(CanvasColor(8, 9), QColor(0, 0, 128));  // created in its background colour

        QCOMPARE(f.Command1->objectName(), QStringLiteral("Command1"));
        QCOMPARE(f.Command1->text(), QStringLiteral("Close"));
        QCOMPARE(f.Command1->geometry(), QRect(8, 520, 65, 25));
        QCOMPARE(f.Command1->font().pointSizeF(), 11.25);
        QCOMPARE(QFontInfo(f.Command1->font()).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(f.Picture1->nextInFocusChain(), static_cast<QWidget*>(f.Command1));

        for (platform::LineControl* line : {f.Line1, f.Line2}) {
            QCOMPARE(line->BorderColor(), QColor(255, 255, 0));
            QCOMPARE(line->BorderWidth(), 1);
            QVERIFY(line->Visible());
        }
        QCOMPARE(f.Line1->objectName(), QStringLiteral("Line1"));
        QCOMPARE(f.Line1->X1(), 5.67f);
        QCOMPARE(f.Line2->objectName(), QStringLiteral("Line2"));
        QCOMPARE(f.Line2->Y1(), 6.62f);
    }

    void closeButtonHidesAndKeepsEverything() {
        FillSyntheticTable(10, 0.1, 10.1);
        DrawChart();
        Form2* before = &Chart();
        QVERIFY(before->isVisible());
        ShowCrosshair(4, 5);
        const QImage drawing = CanvasImage().copy();
        before->Command1->click();
        QVERIFY(!before->isVisible());
        QVERIFY(platform::Instance<Form2>::Exists());
        QCOMPARE(&Chart(), before);
        QCOMPARE(before->windowTitle(), QStringLiteral("  SYNTHETIC"));
        QVERIFY(CanvasImage() == drawing);
        QCOMPARE(before->Line1->X1(), 4.0f);
        QVERIFY(before->Line1->Visible());
    }

    // Enter on the focused Close button hides the window, as a click does.
    void enterOnCloseHidesIt() {
        FillSyntheticTable(10, 0.1, 10.1);
        DrawChart();
        QVERIFY(QTest::qWaitForWindowExposed(&Chart()));
        Chart().Command1->setFocus();
        QTest::keyClick(Chart().Command1, Qt::Key_Return);
        QVERIFY(!Chart().isVisible());
    }

    // What a screen reader reads of the chart: the material, the curves and the axes' ranges,
    // and the table's highest total stopping power: here 50 MeV cm²/g at row 60, whose energy is
    // 0.001 MeV × 10^(7 × 59 / 121) = 2.58954 MeV; every value with its unit, in four figures.
    void chartDescribesWhatItShows() {
        FillSyntheticTable(10, 0.1, 10.1);
        Module1::MaterialTable.StoppingPower[Power::Total][60] = 50;
        DrawChart();
        const QString d = Chart().Picture1->accessibleDescription();
        QVERIFY2(d.startsWith(QStringLiteral("SYNTHETIC: electronic (red), nuclear (yellow) and "
                                             "total (white) stopping power")),
                 qPrintable(d));
        QVERIFY2(d.contains(QStringLiteral("energy from 0.001 to 10000 MeV")), qPrintable(d));
        QVERIFY2(d.contains(QStringLiteral("from 0.0001 to 10000 MeV cm²/g")), qPrintable(d));
        QVERIFY2(
            d.endsWith(QStringLiteral("table rows from 0.001000 MeV to 10000 MeV, total "
                                      "stopping power highest, 50.00 MeV cm²/g, at 2.590 MeV.")),
            qPrintable(d));
    }

    void closeButtonThenDrawingComesBackWhereTheWindowWas() {
        FillSyntheticTable(10, 0.1, 10.1);
        DrawChart();
        Chart().move(100, 30);
        const QPoint at = Chart().pos();
        Chart().Command1->click();
        DrawChart();
        QVERIFY(Chart().isVisible());
        QCOMPARE(Chart().pos(), at);
    }

    void closeBoxDiscardsAndTheNextUseCreatesItHidden() {
        FillSyntheticTable(10, 0.1, 10.1);
        DrawChart();
        QVERIFY(Chart().close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!platform::Instance<Form2>::Exists());

        ShowEnergyMarker(1.0);  // the next use
        Form2& again = Chart();
        QVERIFY(!again.isVisible());
        QVERIFY(again.windowTitle().isEmpty());
        QCOMPARE(again.geometry().topLeft(), QPoint(803, 42));
        QCOMPARE(CanvasColor(ChartX(1.0), ChartY(10.1)), QColor(0, 0, 128));  // no drawing
    }

    void noDrawingShowsTheWindowOnceTheProgramEnds() {
        FillSyntheticTable(10, 0.1, 10.1);
        int ends = 0;
        platform::SetEndProgramHook([&ends] { ++ends; });
        platform::EndProgram();
        DrawChart();
        QCOMPARE(ends, 1);
        QVERIFY(!Chart().isVisible());
        platform::SetEndProgramHook(nullptr);  // the program runs again
        DrawChart();
        QVERIFY(Chart().isVisible());
    }
};

QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
