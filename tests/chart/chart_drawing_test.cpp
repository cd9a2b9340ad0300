// DrawChart into the canvas image: grid, curves, covering bands, frame, legend and texts, looked at
// pixel by pixel where the chart puts them.
#include <QFontMetricsF>
#include <QtTest>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "data/material_table.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/palette.h"
#include "platform/picture_box.h"
#include "tests/chart/chart_fixture.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

using namespace alpharange;
using namespace alpharange::test;
using platform::PaletteColor;

namespace {

const QColor DarkBlue = PaletteColor(1);
const QColor Grey = PaletteColor(8);
const QColor Red = PaletteColor(12);
const QColor Yellow = PaletteColor(14);
const QColor White = PaletteColor(15);
const double Ln10 = std::log(10.0);

std::size_t Row(int i) { return static_cast<std::size_t>(i); }

// Bright text pixels (white on dark blue, antialiased) in a box of the canvas: their bounding box.
QRect InkBox(const QImage& image, const QRect& box) {
    const qreal dpr = image.devicePixelRatio();
    QRect ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
            if (c.red() > 128 && c.green() > 128) ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// Height of the ink of text drawn alone, white on dark blue, at the canvas's pixel ratio and 96
// dpi.
int InkHeight(const QFont& font, const QString& text, qreal dpr) {
    QImage image(QSize(80, 40) * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(DarkBlue);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(White);
        p.drawText(QPointF(4, 4 + QFontMetricsF(font, &image).ascent()), text);
    }
    return InkBox(image, QRect(0, 0, 80, 40)).height();
}

}  // namespace

class ChartDrawingTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::InstallFontSubstitutions(); }
    void cleanup() { platform::Instance<Form2>::Discard(); }

    void gridIsOnePixelGreyAtTheDecadesUnderAWhiteFrame() {
        FillSyntheticTable(1e-6, 1e-6, 1e-6);  // all three curves below the canvas
        DrawChart();
        const double between = std::log(1.5);  // no vertical grid line there
        for (int i = 1; i <= 7; ++i) {
            const QPoint p = CanvasPixel(between, i * Ln10);
            QCOMPARE(CanvasColorAtPixel(p), Grey);
            QVERIFY2(CanvasColorAtPixel(p + QPoint(0, 1)) != Grey &&
                         CanvasColorAtPixel(p - QPoint(0, 1)) != Grey,
                     qPrintable(
                         QStringLiteral("horizontal decade line %1 is not one pixel wide").arg(i)));
        }
        for (int i = 1; i <= 6; ++i) {
            const QPoint p = CanvasPixel(i * Ln10, 2 * Ln10 + between);
            QCOMPARE(CanvasColorAtPixel(p), Grey);
            QVERIFY(CanvasColorAtPixel(p + QPoint(1, 0)) != Grey &&
                    CanvasColorAtPixel(p - QPoint(1, 0)) != Grey);
        }
        // 7 ln 10 stands just right of the frame's right edge; 8 ln 10 is covered above the frame.
        QCOMPARE(CanvasColor(16.1, 9.1), White);
        QCOMPARE(CanvasColor(7 * Ln10, 9.1), Grey);
        QVERIFY(CanvasColor(3.0, 8 * Ln10) != Grey);

        // The frame: two pixels wide, widening left and up at the left edge.
        const QPoint left = CanvasPixel(0, 9.1);
        QCOMPARE(CanvasColorAtPixel(left), White);
        QCOMPARE(CanvasColorAtPixel(left - QPoint(1, 0)), White);
        QCOMPARE(CanvasColorAtPixel(left - QPoint(2, 0)), DarkBlue);
        QVERIFY(CanvasColorAtPixel(left + QPoint(1, 0)) != White);
        QCOMPARE(CanvasColor(8.0, 18.4), White);
        QCOMPARE(CanvasColor(8.0, 0.0), White);

        // No antialiasing: inside the frame (legend aside) only background and grid colours.
        const QImage image = CanvasImage();
        const QPoint topLeft = CanvasPixel(0, 18.4) + QPoint(2, 2);
        const QPoint bottomRight = CanvasPixel(16.1, 0) - QPoint(2, 2);
        const QRect legend(CanvasPixel(10.5, 18.2) - QPoint(2, 2),
                           CanvasPixel(15.8, 15) + QPoint(2, 2));
        const qreal dpr = image.devicePixelRatio();
        for (int y = topLeft.y(); y <= bottomRight.y(); ++y)
            for (int x = topLeft.x(); x <= bottomRight.x(); ++x) {
                if (legend.contains(x, y)) continue;
                const QColor c =
                    image.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
                if (c != DarkBlue && c != Grey)
                    QFAIL(qPrintable(
                        QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(c.name())));
            }
    }

    void curvesHaveTheirColoursAtTheTablePoints() {
        QVERIFY(LoadBuiltTable(QStringLiteral("qe/26-Fe.qe")));
        DrawChart();
        const std::array<QColor, 4> colour = {QColor(), Red, Yellow, White};
        for (int c = 1; c <= 3; ++c) {
            int checked = 0;
            for (int i = 2; i <= TableRows; ++i) {
                const double x = ChartX(Module1::Energy[Row(i)]);
                const double y = ChartY(Module1::StoppingPower[Row(c)][Row(i)]);
                if (x > 16.0 || y < 0.2 || y > 18.2 || (x > 10.3 && y > 14.8)) continue;
                bool apart = true;  // from the other two curves, by at least 4 pixels
                for (int o = 1; o <= 3; ++o)
                    if (o != c &&
                        std::abs(ChartY(Module1::StoppingPower[Row(o)][Row(i)]) - y) * 25 < 4)
                        apart = false;
                if (!apart) continue;
                QCOMPARE(CanvasColor(x, y), colour[static_cast<std::size_t>(c)]);
                ++checked;
            }
            QVERIFY2(
                checked >= 5,
                qPrintable(QStringLiteral("curve %1: only %2 points apart").arg(c).arg(checked)));
        }
    }

    void everyCurveStartsOnTheLeftEdge() {
        FillSyntheticTable(1.0, 1e-6, 1e-6);
        Module1::Energy[1] = 0.01;  // x = 2.3, which the curve does not use
        DrawChart();
        const QPoint start = CanvasPixel(0, ChartY(1.0));
        QCOMPARE(CanvasColorAtPixel(start + QPoint(2, 0)), Red);
        QCOMPARE(CanvasColorAtPixel(start + QPoint(30, 0)), Red);
    }

    void bandsCoverCurvesThatLeaveTheFrame() {
        // Electronic inside the frame up to row 60, then in the band above it; nuclear the same
        // below.
        FillSyntheticTable(100.0, 1e-2, 1e-6);
        for (int i = 61; i <= TableRows; ++i) {
            Module1::StoppingPower[1][Row(i)] = std::pow(10.0, 4.1);    // y = 18.65
            Module1::StoppingPower[2][Row(i)] = std::pow(10.0, -4.05);  // y = -0.115
        }
        Module1::StoppingPower[1][TableRows] = 1e12;  // far beyond the canvas edge
        DrawChart();
        QCOMPARE(CanvasColor(ChartX(Module1::Energy[30]), ChartY(100.0)), Red);
        QCOMPARE(CanvasColor(ChartX(Module1::Energy[30]), ChartY(1e-2)), Yellow);
        const double top = ChartY(std::pow(10.0, 4.1));
        const double bottom = ChartY(std::pow(10.0, -4.05));
        for (double x : {ChartX(Module1::Energy[70]), ChartX(Module1::Energy[100]), 16.3}) {
            QCOMPARE(CanvasColor(x, top), DarkBlue);
        }
        for (double x : {3.4, 10.0}) QCOMPARE(CanvasColor(x, bottom), DarkBlue);
    }

    void legendHidesGridAndCurves() {
        const double y = 16.55;  // the total curve crosses the legend
        FillSyntheticTable(1e-6, 1e-6, std::exp(y - 4 * Ln10));
        DrawChart();
        QCOMPARE(CanvasColor(9.0, y), White);
        QCOMPARE(CanvasColor(10.7, y), DarkBlue);
        const double gridX = ChartX(50.0);  // a vertical grid line through the legend
        QCOMPARE(CanvasColor(gridX, 14.5), Grey);
        QCOMPARE(CanvasColor(gridX, 15.2), DarkBlue);
        QCOMPARE(CanvasColor(10.5, 16.0), White);
        QCOMPARE(CanvasColor(15.8, 16.0), White);
        QCOMPARE(CanvasColor(11.5, 16.9), Red);
        QCOMPARE(CanvasColor(11.5, 16.2), Yellow);
        QCOMPARE(CanvasColor(11.5, 15.5), White);
    }

    void numbersAreTenWithASmallerRaisedExponent() {
        FillSyntheticTable(1e-6, 1e-6, 1e-6);
        // Leftovers of an earlier drawing must not matter: DrawChart sets every size it uses.
        Chart().Picture1->SetFontSize(30);
        DrawChart();
        const QImage image = CanvasImage();
        const QFont big = platform::NamedFont(platform::TimesNewRoman, 14);
        const QFont small = platform::NamedFont(platform::TimesNewRoman, 8);
        const QFontMetricsF bigMetrics(big, &image);
        const double tenWidth = bigMetrics.horizontalAdvance(QStringLiteral("10"));
        const int tenInk = InkHeight(big, QStringLiteral("10"), image.devicePixelRatio());
        const QFontMetricsF smallMetrics(small, &image);

        // The first energy number follows the legend directly; 10^0 of the stopping powers.
        const std::array<std::pair<QPointF, QString>, 2> numbers = {
            {{QPointF(-0.4, -0.1), QStringLiteral("-3")},
             {QPointF(-1.1, 9.5), QStringLiteral("0")}}};
        for (const auto& [at, text] : numbers) {
            const int exponentInk = InkHeight(small, text, image.devicePixelRatio());
            const QPoint cell = CanvasPixel(at.x(), at.y());
            const int split = cell.x() + static_cast<int>(std::floor(tenWidth));
            const int end =
                split + static_cast<int>(std::ceil(smallMetrics.horizontalAdvance(text)));
            // Digits stand on the baseline: the box ends there.
            const int baseline = cell.y() + static_cast<int>(std::ceil(bigMetrics.ascent()));
            const QRect ten =
                InkBox(image, QRect(QPoint(cell.x(), cell.y()), QPoint(split - 1, baseline)));
            const QRect exponent =
                InkBox(image, QRect(QPoint(split, cell.y()), QPoint(end, baseline)));
            QVERIFY2(!ten.isEmpty() && !exponent.isEmpty(), "no text at the number's place");
            QVERIFY2(std::abs(ten.height() - tenInk) <= 1,
                     qPrintable(QStringLiteral("\"10\" ink %1 px high, 14 pt gives %2")
                                    .arg(ten.height())
                                    .arg(tenInk)));
            QVERIFY2(std::abs(exponent.height() - exponentInk) <= 1,
                     qPrintable(QStringLiteral("exponent ink %1 px high, 8 pt gives %2")
                                    .arg(exponent.height())
                                    .arg(exponentInk)));
            // Both cells share their top: the exponent stands high, well clear of the baseline.
            QVERIFY(ten.top() >= cell.y() && exponent.top() >= cell.y());
            QVERIFY(std::abs(exponent.top() - ten.top()) <= 4);
            QVERIFY(exponent.bottom() < ten.bottom() - 3);
        }
        // The legend title and the unit are there.
        QVERIFY(!InkBox(image, QRect(CanvasPixel(11, 18.1), QSize(80, 18))).isEmpty());
        QVERIFY(!InkBox(image, QRect(CanvasPixel(-1.5, 17.8), QSize(30, 18))).isEmpty());
    }

    void secondDrawingLeavesNoTraceOfTheFirst() {
        FillSyntheticTable(3.0, 0.3, 30.0);
        Module1::MaterialTitle = "SECOND";
        DrawChart();
        const QImage fresh = CanvasImage().copy();
        platform::Instance<Form2>::Discard();

        // Another table first, with the drawing state left odd, then the same table again.
        FillSyntheticTable(1000.0, 0.001, 5000.0);
        Module1::MaterialTitle = "FIRST";
        DrawChart();
        Form2& f = Chart();
        QCOMPARE(f.windowTitle(), QStringLiteral("  FIRST"));
        f.Picture1->SetDrawWidth(7);
        f.Picture1->SetFontSize(30);
        f.Picture1->SetCurrentX(3);
        ShowCrosshair(5, 5);
        FillSyntheticTable(3.0, 0.3, 30.0);
        Module1::MaterialTitle = "SECOND";
        DrawChart();
        QCOMPARE(f.windowTitle(), QStringLiteral("  SECOND"));
        QVERIFY(CanvasImage() == fresh);
        QVERIFY(!f.Line1->Visible() && !f.Line2->Visible());
    }

    void pointsWithoutALogarithmAreLeftOut() {
        FillSyntheticTable(1e-6, 1e-6, 1e-6);
        for (int i = 1; i <= TableRows; ++i)
            Module1::StoppingPower[1][Row(i)] = std::pow(10.0, i / 20.0);
        Module1::StoppingPower[1][5] = 0;
        Module1::StoppingPower[1][6] = -3;
        Module1::StoppingPower[2][10] = std::numeric_limits<double>::quiet_NaN();
        Module1::StoppingPower[3][1] = 0;
        Module1::Energy[40] = 0;
        Module1::Energy[41] = -1;
        DrawChart();
        // The curve goes straight on from row 4 to row 7, and from row 39 to row 42.
        for (auto [from, to] : {std::pair{4, 7}, std::pair{39, 42}}) {
            const double x =
                (ChartX(Module1::Energy[Row(from)]) + ChartX(Module1::Energy[Row(to)])) / 2;
            const double y = (ChartY(Module1::StoppingPower[1][Row(from)]) +
                              ChartY(Module1::StoppingPower[1][Row(to)])) /
                             2;
            const QPoint p = CanvasPixel(x, y);
            bool red = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    red = red || CanvasColorAtPixel(p + QPoint(dx, dy)) == Red;
            QVERIFY2(red, qPrintable(
                              QStringLiteral("no curve between rows %1 and %2").arg(from).arg(to)));
        }
        QVERIFY(Chart().isVisible());
    }
};

QTEST_MAIN(ChartDrawingTest)
#include "chart_drawing_test.moc"
