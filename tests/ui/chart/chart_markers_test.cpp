// The marker lines Line1 and Line2: where the marker operations put them, what they show and
// hide, and that moving them repaints only the strips they leave and enter, never the drawing.
#include <QtTest>

#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/picture_box.h"
#include "tests/ui/chart/chart_fixture.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

using namespace alpharange;
using namespace alpharange::test;

class ChartMarkersTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::InstallFontSubstitutions(); }
    void cleanup() { platform::Instance<Form2>::Discard(); }

    void markerOperationsPlaceTheLines_data() {
        QTest::addColumn<double>("energy");
        QTest::addColumn<double>("expectedX");
        QTest::newRow("0.001 MeV, right of 0") << 0.001 << 0.00124;
        QTest::newRow("100 MeV, right of its grid line") << 100.0 << 11.5142;
        QTest::newRow("1 MeV") << 1.0 << 6.909;
    }
    void markerOperationsPlaceTheLines() {
        QFETCH(double, energy);
        QFETCH(double, expectedX);
        ShowEnergyMarker(energy);
        Form2& f = Chart();
        QCOMPARE(f.Line1->X1(), f.Line1->X2());
        QVERIFY2(std::abs(f.Line1->X1() - expectedX) < 5e-5,
                 qPrintable(QString::number(f.Line1->X1(), 'g', 9)));
        QCOMPARE(f.Line1->Y1(), 18.4f);  // the fixed ends span the plotting area
        QCOMPARE(f.Line1->Y2(), 0.0f);
        QVERIFY(f.Line1->Visible());
    }

    void stoppingPowerMarkerUsesItsFixedOffset() {
        ShowStoppingPowerMarker(1.0);
        Form2& f = Chart();
        QCOMPARE(f.Line2->Y1(), 9.212f);
        QCOMPARE(f.Line2->Y2(), 9.212f);
        QCOMPARE(f.Line2->X1(), 0.0f);
        QCOMPARE(f.Line2->X2(), 16.1f);
        QVERIFY(f.Line2->Visible());
    }

    void operationsWorkOnAHiddenWindowAndCreateItHidden() {
        QVERIFY(!platform::Instance<Form2>::Exists());
        ShowEnergyMarker(2.0);
        QVERIFY(platform::Instance<Form2>::Exists());
        QVERIFY(!Chart().isVisible());
        QVERIFY(Chart().windowTitle().isEmpty());
    }

    void hideThenEnergyMarkerShowsOnlyTheVerticalOne() {
        ShowCrosshair(3.0f, 4.0f);
        HideMarkers();
        Form2& f = Chart();
        QVERIFY(!f.Line1->Visible() && !f.Line2->Visible());
        QCOMPARE(f.Line1->X1(), 3.0f);  // hiding keeps the places
        ShowEnergyMarker(10.0);
        QVERIFY(f.Line1->Visible());
        QVERIFY(!f.Line2->Visible());
        QCOMPARE(f.Line2->Y1(), 4.0f);
    }

    void crosshairMovesBothLinesAlsoOutsideTheFrame() {
        ShowCrosshair(-1.25f, 18.9f);
        Form2& f = Chart();
        QCOMPARE(f.Line1->X1(), -1.25f);
        QCOMPARE(f.Line1->X2(), -1.25f);
        QCOMPARE(f.Line2->Y1(), 18.9f);
        QCOMPARE(f.Line2->Y2(), 18.9f);
        QVERIFY(f.Line1->Visible() && f.Line2->Visible());
    }

    void drawChartHidesBothMarkers() {
        FillSyntheticTable(10, 0.1, 10.1);
        ShowCrosshair(5, 5);
        DrawChart();
        QVERIFY(!Chart().Line1->Visible() && !Chart().Line2->Visible());
        QVERIFY(Chart().isVisible());
    }

    void movingAMarkerRepaintsOnlyItsTwoStripsAndNeverTheDrawing() {
        FillSyntheticTable(10, 0.1, 10.1);
        DrawChart();
        Form2& f = Chart();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        ShowEnergyMarker(1.0);
        Settle();
        const QImage drawing = CanvasImage().copy();
        const QRect left = f.Line1->Strip();
        QCOMPARE(left.width(), 1);
        QVERIFY(left.height() > 400);

        QRegion painted;
        f.Picture1->SetPaintObserver([&painted](const QRegion& r) { painted += r; });
        ShowEnergyMarker(10.0);  // X1, then X2, then Visible: never a slanted line in between
        Settle();
        const QRect entered = f.Line1->Strip();
        QCOMPARE(painted, QRegion(left) + QRegion(entered));

        painted = QRegion();
        ShowStoppingPowerMarker(1.0);  // shows the hidden horizontal marker: its strip alone
        Settle();
        QCOMPARE(painted, QRegion(f.Line2->Strip()));

        const QRect horizontal = f.Line2->Strip();
        painted = QRegion();
        HideMarkers();
        Settle();
        QCOMPARE(painted, QRegion(entered) + QRegion(horizontal));
        f.Picture1->SetPaintObserver(nullptr);

        QVERIFY2(CanvasImage() == drawing, "a marker operation changed the drawing");

        // On the screen the marker stands above the drawing, which shows again where it was.
        ShowEnergyMarker(10.0);
        Settle();
        const QImage screen = f.Picture1->grab().toImage();
        const qreal dpr = screen.devicePixelRatio();
        const QPoint at = entered.center();
        QCOMPARE(screen.pixelColor(static_cast<int>(at.x() * dpr), static_cast<int>(at.y() * dpr)),
                 QColor(255, 255, 0));
        const QPoint was = left.center() - QPoint(platform::PictureBox::BorderPixels,
                                                  platform::PictureBox::BorderPixels);
        QCOMPARE(
            screen.pixelColor(static_cast<int>(left.center().x() * dpr),
                              static_cast<int>(left.center().y() * dpr)),
            drawing.pixelColor(static_cast<int>(was.x() * dpr), static_cast<int>(was.y() * dpr)));
    }
};

QTEST_MAIN(ChartMarkersTest)
#include "chart_markers_test.moc"
