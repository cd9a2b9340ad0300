// DrawChart into the canvas image: grid, curves, covering bands, frame, legend and texts, looked at
// pixel by pixel where the chart puts them.
#include <QFontMetricsF>
#include <QPushButton>
#include <QtTest>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "data/material_table.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/palette.h"
#include "platform/picture_box.h"
#include "tests/ui/chart/chart_fixture.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

using namespace alpharange;
using namespace alpharange::test;
using platform::PaletteColor;
using platform::PictureBox;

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

// One text group of the chart: parts written one after the other from (x, y), each in its size.
struct TextCell {
    float x, y;
    std::vector<std::pair<QString, double>> parts;
};

// The 43 texts in the order they are written (where antialiased cells overlap, the order shows).
std::vector<TextCell> TextCells() {
    std::vector<TextCell> cells = {
        {11, 18.1f, {{"Stopping Power", 12.5}}},
        {13, 17.3f, {{"Electronic", 12.5}}},
        {13, 16.6f, {{"Nuclear", 12.5}}},
        {13, 15.9f, {{"Total", 12.5}}},
    };
    const std::pair<float, const char*> energies[] = {{-0.4f, "-3"}, {1.9f, "-2"}, {4.2f, "-1"},
                                                      {6.5f, "0"},   {8.8f, "1"},  {11.1f, "2"},
                                                      {13.4f, "3"},  {15.6f, "4"}};
    for (const auto& [x, exponent] : energies)
        cells.push_back({x, -0.1f, {{"10", 14}, {QString::fromLatin1(exponent), 8}}});
    cells.push_back({5, -0.8f, {{"Kinetic energy of Helium ion,   MeV", 14}}});
    const std::pair<float, const char*> powers[] = {{0.4f, "-4"}, {2.6f, "-3"}, {4.9f, "-2"},
                                                    {7.2f, "-1"}, {9.5f, "0"},  {11.8f, "1"},
                                                    {14.1f, "2"}, {16.4f, "3"}, {18.7f, "4"}};
    for (const auto& [y, exponent] : powers)
        cells.push_back({-1.1f, y, {{"10", 14}, {QString::fromLatin1(exponent), 8}}});
    cells.push_back({-1.5f, 17.8f, {{"MeV", 14}}});
    cells.push_back({-1.5f, 17.2f, {{"cm", 14}, {"2", 8}, {"/g", 14}}});
    return cells;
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
        Module1::MaterialTable.Energy[1] = 0.01;  // x = 2.3, which the curve does not use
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
            Module1::MaterialTable.StoppingPower[Power::Electronic][Row(i)] =
                std::pow(10.0, 4.1);  // y = 18.65
            Module1::MaterialTable.StoppingPower[Power::Nuclear][Row(i)] =
                std::pow(10.0, -4.05);  // y = -0.115
        }
        Module1::MaterialTable.StoppingPower[Power::Electronic][TableRows] =
            1e12;  // far beyond the canvas edge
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
            Module1::MaterialTable.StoppingPower[Power::Electronic][Row(i)] =
                std::pow(10.0, i / 20.0);
        Module1::MaterialTable.StoppingPower[Power::Electronic][5] = 0;
        Module1::MaterialTable.StoppingPower[Power::Electronic][6] = -3;
        Module1::MaterialTable.StoppingPower[Power::Nuclear][10] =
            std::numeric_limits<double>::quiet_NaN();
        Module1::MaterialTable.StoppingPower[Power::Total][1] = 0;
        Module1::MaterialTable.Energy[40] = 0;
        Module1::MaterialTable.Energy[41] = -1;
        DrawChart();
        // The curve goes straight on from row 4 to row 7, and from row 39 to row 42.
        for (auto [from, to] : {std::pair{4, 7}, std::pair{39, 42}}) {
            const double x =
                (ChartX(Module1::Energy[Row(from)]) + ChartX(Module1::Energy[Row(to)])) / 2;
            const double y = (ChartY(Module1::StoppingPower[Power::Electronic][Row(from)]) +
                              ChartY(Module1::StoppingPower[Power::Electronic][Row(to)])) /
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

    // Every text of the chart, group by group, against the same text written alone on a blank
    // canvas of the same size and scale: the cell's pixels are the same, so place, text and size
    // are as given. (Every text lies on plain background.)
    void textCellsAreWhereAndWhatTheyShouldBe() {
        FillSyntheticTable(1e-6, 1e-6, 1e-6);
        DrawChart();
        const QImage chart = CanvasImage().copy();
        PictureBox blank;
        blank.resize(Chart().Picture1->size());
        blank.SetBackColor(PaletteColor(1));
        blank.SetForeColor(PaletteColor(15));
        blank.SetFontName(platform::TimesNewRoman);
        blank.SetScale(-1.5, 19.1, 18.1, -21);
        // All texts on the blank canvas first (cells overlap: a cell is taller than the line
        // steps), then each cell's box compared.
        blank.Cls();
        int texts = 0;
        std::vector<QRect> boxes;
        for (const TextCell& cell : TextCells()) {
            blank.SetCurrentX(cell.x);
            blank.SetCurrentY(cell.y);
            double width = 0, height = 0;
            for (std::size_t k = 0; k < cell.parts.size(); ++k) {
                const auto& [text, points] = cell.parts[k];
                blank.SetFontSize(points);
                width += blank.TextWidth(text) * 525 / 18.1;
                height = std::max(height, blank.TextHeight(text) * 25);
                blank.Print(text, k + 1 < cell.parts.size() ? PictureBox::PrintEnd::Continued
                                                            : PictureBox::PrintEnd::Ended);
                ++texts;
            }
            boxes.push_back(
                QRect(CanvasPixel(cell.x, cell.y), QSize(static_cast<int>(std::ceil(width)),
                                                         static_cast<int>(std::ceil(height))))
                    .intersected(QRect(0, 0, 525, 525)));
        }
        const QImage alone = blank.Image();
        const qreal dpr = chart.devicePixelRatio();
        const std::vector<TextCell> cells = TextCells();
        // The unit's last letter ends at the frame's left edge: cells left of the frame are
        // compared up to it.
        const int frameLeft = CanvasPixel(0, 0).x() - 1;
        const int frameBottom = CanvasPixel(0, 0).y();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            QRect box = boxes[c];
            if (box.left() < frameLeft && box.top() <= frameBottom)
                box.setRight(std::min(box.right(), frameLeft - 1));
            QVERIFY(!InkBox(alone, box).isEmpty());
            int differ = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QPoint d(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
                    if (chart.pixelColor(d) != alone.pixelColor(d)) ++differ;
                }
            QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 at %2, %3: %4 pixels differ")
                                                 .arg(cells[c].parts[0].first)
                                                 .arg(cells[c].x)
                                                 .arg(cells[c].y)
                                                 .arg(differ)));
        }
        QCOMPARE(texts, 43);
    }

    // One probe on each of the 150 grid lines, away from the others: grey, one pixel wide, the
    // decades' subdivisions included; the frame covers the lines on its left and bottom edges,
    // and at 8 ln 10 (18.42, in the top band) its top edge.
    void everyGridLineIsThere() {
        FillSyntheticTable(1e-6, 1e-6, 1e-6);
        DrawChart();
        const double freeX = std::log(1.5);             // between the first two vertical lines
        const double freeY = 2 * Ln10 + std::log(1.5);  // between two horizontal lines
        int probes = 0;
        for (int i = 0; i <= 7; ++i)
            for (int j = 1; j <= 10; ++j, ++probes) {
                const double y = i * Ln10 + std::log(j);
                const QPoint p = CanvasPixel(freeX, y);
                const QString where = QStringLiteral("horizontal line %1, %2").arg(i).arg(j);
                const QColor expected = y > 18.4 || y == 0 ? White : Grey;
                QVERIFY2(CanvasColorAtPixel(p) == expected, qPrintable(where));
                if (expected == Grey)
                    QVERIFY2(CanvasColorAtPixel(p + QPoint(0, 1)) != Grey &&
                                 CanvasColorAtPixel(p - QPoint(0, 1)) != Grey,
                             qPrintable(where + QStringLiteral(" is not one pixel wide")));
            }
        for (int i = 0; i <= 6; ++i)
            for (int j = 1; j <= 10; ++j, ++probes) {
                const double x = i * Ln10 + std::log(j);
                const QPoint p = CanvasPixel(x, freeY);
                const QString where = QStringLiteral("vertical line %1, %2").arg(i).arg(j);
                QVERIFY2(CanvasColorAtPixel(p) == (x == 0 ? White : Grey), qPrintable(where));
                if (x > 0)
                    QVERIFY2(CanvasColorAtPixel(p + QPoint(1, 0)) != Grey &&
                                 CanvasColorAtPixel(p - QPoint(1, 0)) != Grey,
                             qPrintable(where + QStringLiteral(" is not one pixel wide")));
            }
        QCOMPARE(probes, 150);
        // The vertical lines end at the frame's top, the horizontal ones at its right edge.
        QCOMPARE(CanvasColor(Ln10, 18.6), DarkBlue);
        QCOMPARE(CanvasColor(16.3, 2 * Ln10), DarkBlue);
    }

    // Curves are two pixels wide, the extra pixel above; later curves cover earlier ones, so
    // the total lies on top where it covers the electronic one.
    void curvesAreTwoPixelsWideAndDrawnInOrder_data() {
        QTest::addColumn<double>("electronic");
        QTest::addColumn<double>("nuclear");
        QTest::addColumn<double>("total");
        QTest::addColumn<QColor>("onTop");
        QTest::newRow("electronic alone") << 10.0 << 1e-6 << 1e-6 << Red;
        QTest::newRow("nuclear over electronic") << 10.0 << 10.0 << 1e-6 << Yellow;
        QTest::newRow("total over electronic") << 10.0 << 1e-6 << 10.0 << White;
        QTest::newRow("total over both") << 10.0 << 10.0 << 10.0 << White;
    }
    void curvesAreTwoPixelsWideAndDrawnInOrder() {
        QFETCH(double, electronic);
        QFETCH(double, nuclear);
        QFETCH(double, total);
        QFETCH(QColor, onTop);
        FillSyntheticTable(electronic, nuclear, total);
        DrawChart();
        const double y = ChartY(10.0);
        for (double x : {std::log(1.5), 5.0, 9.0}) {  // between vertical grid lines
            const QPoint p = CanvasPixel(x + 0.1, y);
            QCOMPARE(CanvasColorAtPixel(p), onTop);
            QCOMPARE(CanvasColorAtPixel(p - QPoint(0, 1)), onTop);
            QCOMPARE(CanvasColorAtPixel(p + QPoint(0, 1)), DarkBlue);
            QCOMPARE(CanvasColorAtPixel(p - QPoint(0, 2)), DarkBlue);
        }
    }

    // The lower band covers what is drawn below the frame down to the bottom edge and out to the
    // right edge; left of the frame nothing covers.
    void lowerBandReachesTheBottomAndRightEdges() {
        const double y = -1.8;
        FillSyntheticTable(std::exp(y - 4 * Ln10), 1e-6, 1e-6);
        Module1::MaterialTable.Energy[TableRows] =
            std::exp(16.57 - 3 * Ln10);  // the curve ends at x = 16.57
        DrawChart();
        for (double x : {0.3, 8.0, 14.0, 16.3, 16.5}) QCOMPARE(CanvasColor(x, y), DarkBlue);
        // The same curve inside the frame is drawn there.
        FillSyntheticTable(std::exp(0.3 - 4 * Ln10), 1e-6, 1e-6);
        DrawChart();
        QCOMPARE(CanvasColor(8.1, 0.3), Red);
    }

    // The canvas's sunken border: two pixels on each side, dark above and left, light below and
    // right, around the 525 x 525 image.
    void canvasHasItsSunkenBorder() {
        FillSyntheticTable(1e-6, 1e-6, 1e-6);
        DrawChart();
        platform::PictureBox* pic = Chart().Picture1;
        QVERIFY(QTest::qWaitForWindowExposed(&Chart()));
        Chart().Command1->setFocus();  // the canvas shows its focus inside the border
        const QImage shown = pic->grab().toImage();
        const qreal dpr = shown.devicePixelRatio();
        auto at = [&](int x, int y) {
            return shown.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr)).rgb();
        };
        const QPalette& pal = pic->palette();
        const int w = pic->width(), h = pic->height();
        QCOMPARE(QSize(w, h), QSize(529, 529));
        QCOMPARE(at(100, 0), pal.color(QPalette::Dark).rgb());
        QCOMPARE(at(0, 100), pal.color(QPalette::Dark).rgb());
        QCOMPARE(at(100, 1), pal.color(QPalette::Shadow).rgb());
        QCOMPARE(at(1, 100), pal.color(QPalette::Shadow).rgb());
        QCOMPARE(at(100, h - 1), pal.color(QPalette::Light).rgb());
        QCOMPARE(at(w - 1, 100), pal.color(QPalette::Light).rgb());
        QCOMPARE(at(100, h - 2), pal.color(QPalette::Midlight).rgb());
        QCOMPARE(at(w - 2, 100), pal.color(QPalette::Midlight).rgb());
        QCOMPARE(at(2, 100), DarkBlue.rgb());  // the image begins inside the border
        QCOMPARE(at(w - 3, 100), DarkBlue.rgb());
    }
};

QTEST_MAIN(ChartDrawingTest)
#include "chart_drawing_test.moc"
