// The picture box and the line control: user scale, the drawing operations into the persistent
// image, texts and the current point, the mouse, and line controls that repaint only their strips.
// Pixels are checked in device pixels, so the same checks hold at 200 %.
#include "platform/picture_box.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

#include "platform/fonts.h"
#include "platform/line_control.h"

using alpharange::platform::LineControl;
using alpharange::platform::PictureBox;

namespace {

const QColor Back(0, 0, 128);
const QColor Red(255, 0, 0);

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A box whose inner area is 100 x 100 pixels, x from 0 to 10, y from 0 at the bottom to 10 at the
// top.
struct Canvas {
    PictureBox box;
    Canvas() {
        box.resize(104, 104);
        box.SetBackColor(Back);
        box.SetForeColor(QColor(255, 255, 255));
        box.SetFontName(alpharange::platform::TimesNewRoman);
        box.SetScale(0, 10, 10, -10);
        box.Cls();
    }
    // Every device pixel of logical inner pixel (x, y) has colour c.
    bool Is(int x, int y, const QColor& c) {
        const QImage& img = box.Image();
        const int d = static_cast<int>(std::lround(img.devicePixelRatio()));
        for (int dy = 0; dy < d; ++dy)
            for (int dx = 0; dx < d; ++dx)
                if (img.pixelColor(x * d + dx, y * d + dy) != c) return false;
        return true;
    }
    // Colours in the image other than the background and c.
    int Others(const QColor& c) {
        const QImage& img = box.Image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                if (p != Back && p != c) ++n;
            }
        return n;
    }
};

}  // namespace

class PictureBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { alpharange::platform::InstallFontSubstitutions(); }

    void imageHasTheScreensPixelRatio() {
        Canvas c;
        const QImage& img = c.box.Image();
        QCOMPARE(img.devicePixelRatio(), c.box.devicePixelRatioF());
        QCOMPARE(img.size(), QSize(100, 100) * c.box.devicePixelRatioF());
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
            QCOMPARE(img.devicePixelRatio(), 2.0);
        QCOMPARE(c.box.InnerRect(), QRect(2, 2, 100, 100));
    }

    void userScaleMapsPointsWithYGrowingUpward() {
        Canvas c;
        QCOMPARE(c.box.ToPixel(0, 10), QPoint(0, 0));
        QCOMPARE(c.box.ToPixel(5, 2.5), QPoint(50, 75));
        QCOMPARE(c.box.ToUser(QPointF(50, 75)), QPointF(5, 2.5));
        c.box.PSet(5, 2.5, Red);
        QVERIFY(c.Is(50, 75, Red));
        QVERIFY(c.Is(50, 74, Back) && c.Is(51, 75, Back));
        QCOMPARE(c.box.CurrentX(), 5.0);
        QCOMPARE(c.box.CurrentY(), 2.5);
    }

    void linesAreCrispAndCoverBothEnds() {
        Canvas c;
        c.box.SetDrawWidth(1);
        c.box.Line(1, 9, 8, 9, Red);  // row 10, columns 10 to 80
        for (int x = 10; x <= 80; ++x) QVERIFY(c.Is(x, 10, Red));
        QVERIFY(c.Is(9, 10, Back) && c.Is(81, 10, Back));
        QVERIFY(c.Is(40, 9, Back) && c.Is(40, 11, Back));
        c.box.Line(1, 1, 8, 6.3f, Red);  // slanted
        QVERIFY(c.Is(10, 90, Red) && c.Is(80, 37, Red));
        QCOMPARE(c.Others(Red), 0);  // no antialiasing

        c.box.SetDrawWidth(2);  // the extra pixel goes up and to the left
        c.box.Line(1, 5, 8, 5, Red);
        QVERIFY(c.Is(40, 49, Red) && c.Is(40, 50, Red));
        QVERIFY(c.Is(40, 48, Back) && c.Is(40, 51, Back));
        c.box.Line(3, 2, 3, 4, Red);
        QVERIFY(c.Is(29, 70, Red) && c.Is(30, 70, Red) && c.Is(28, 70, Back) && c.Is(31, 70, Back));
        QCOMPARE(c.Others(Red), 0);
    }

    void boxOutlinesAndFilledBoxes() {
        Canvas c;
        c.box.Line(1, 9, 4, 6, Red, PictureBox::LineKind::Box);
        QVERIFY(c.Is(10, 10, Red) && c.Is(40, 40, Red) && c.Is(25, 10, Red) && c.Is(10, 25, Red));
        QVERIFY(c.Is(25, 25, Back));  // the inside stays
        QCOMPARE(c.box.CurrentX(), 4.0);
        QCOMPARE(c.box.CurrentY(), 6.0);
        c.box.Line(6, 4, 9, 1, Red, PictureBox::LineKind::FilledBox);
        for (int y = 60; y <= 90; y += 5)
            for (int x = 60; x <= 90; x += 5) QVERIFY(c.Is(x, y, Red));
        QVERIFY(c.Is(59, 75, Back) && c.Is(91, 75, Back));
    }

    void lineFromTheCurrentPoint() {
        Canvas c;
        c.box.PSet(1, 1);
        c.box.LineTo(5, 1, Red);
        for (int x = 10; x <= 50; ++x) QVERIFY(c.Is(x, 90, Red));
        QVERIFY(c.Is(51, 90, Back));
        c.box.LineTo(5, 3, Red);
        QVERIFY(c.Is(50, 70, Red) && c.Is(50, 80, Red));
        QCOMPARE(c.box.CurrentY(), 3.0);
    }

    void clsClearsToTheBackColourAndHomesTheCurrentPoint() {
        Canvas c;
        c.box.Line(0, 0, 10, 10, Red, PictureBox::LineKind::FilledBox);
        c.box.SetBackColor(QColor(0, 128, 0));
        c.box.Cls();
        const QImage& img = c.box.Image();
        for (int y = 0; y < img.height(); y += 7)
            for (int x = 0; x < img.width(); x += 7)
                QCOMPARE(img.pixelColor(x, y), QColor(0, 128, 0));
        QCOMPARE(c.box.CurrentX(), 0.0);
        QCOMPARE(c.box.CurrentY(), 10.0);
    }

    void valuesFarOutsideDrawNothingAndDoNotStop() {
        Canvas c;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        c.box.Line(1, 1, 1e30f, nan, Red);
        c.box.Line(-1e30f, 5, 1e30f, 5, Red);
        c.box.PSet(nan, nan, Red);
        QVERIFY(c.Is(50, 50, Red));  // the second line crosses the whole box
    }

    void printPutsTheCellsTopLeftAtTheCurrentPoint() {
        Canvas c;
        c.box.SetFontSize(12);
        c.box.SetCurrentX(2);
        c.box.SetCurrentY(8);  // pixel 20, 20
        c.box.Print(QStringLiteral("AB"), PictureBox::PrintEnd::Continued);
        QCOMPARE(c.box.CurrentY(), 8.0);
        QCOMPARE(c.box.CurrentX(), 2 + c.box.TextWidth(QStringLiteral("AB")));
        const double afterAB = c.box.CurrentX();
        c.box.Print(QStringLiteral("C"));
        QCOMPARE(c.box.CurrentX(), 0.0);  // next line, at the left
        QCOMPARE(c.box.CurrentY(), 8 - c.box.TextHeight(QStringLiteral("C")));

        // The ink lies right of and below the point, and "C" follows "AB" on the same top line.
        const QImage& img = c.box.Image();
        const qreal d = img.devicePixelRatio();
        QRect ink;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).green() > 128) ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.left() >= 19 * d && ink.top() >= 20 * d);
        QVERIFY(ink.bottom() < (20 + 18) * d);
        QVERIFY(ink.right() > afterAB * 10 * d);  // "C" stands after "AB"
        QVERIFY(c.box.TextHeight(QStringLiteral("C")) > 1.4 &&
                c.box.TextHeight(QStringLiteral("C")) < 2.2);
    }

    void mouseMoveInUserScaleAndThePointer() {
        Canvas c;
        c.box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.box));
        QSignalSpy moves(&c.box, &PictureBox::MouseMove);
        QTest::mouseMove(&c.box, QPoint(2 + 50, 2 + 25));
        QTRY_COMPARE(moves.count(), 1);
        QCOMPARE(moves.at(0).at(2).toFloat(), 5.0f);
        QCOMPARE(moves.at(0).at(3).toFloat(), 7.5f);
        c.box.SetMousePointer(2);
        QCOMPARE(c.box.cursor().shape(), Qt::CrossCursor);
        c.box.SetMousePointer(0);
        QCOMPARE(c.box.cursor().shape(), Qt::ArrowCursor);
    }

    void lineControlRepaintsOnlyTheStripsItLeavesAndEnters() {
        Canvas c;
        c.box.Line(0, 0, 10, 10, Red, PictureBox::LineKind::FilledBox);
        auto* line = new LineControl(&c.box, QStringLiteral("Line1"));
        line->SetBorderColor(QColor(255, 255, 0));
        line->SetX1(3);
        line->SetY1(9);
        line->SetX2(3);
        line->SetY2(1);
        c.box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.box));
        Settle();
        const QImage drawing = c.box.Image().copy();
        const QRect left = line->Strip();
        QCOMPARE(left, QRect(2 + 30, 2 + 10, 1, 81));

        QRegion painted;
        c.box.SetPaintObserver([&painted](const QRegion& r) { painted += r; });
        line->SetX1(7);  // slanted for a moment: that never reaches the repaint
        line->SetX2(7);
        Settle();
        QCOMPARE(painted, QRegion(left) + QRegion(QRect(2 + 70, 2 + 10, 1, 81)));

        painted = QRegion();
        line->SetBorderColor(QColor(0, 255, 0));
        Settle();
        QCOMPARE(painted, QRegion(line->Strip()));

        const QImage screen = c.box.grab().toImage();
        const qreal d = screen.devicePixelRatio();
        QCOMPARE(screen.pixelColor(static_cast<int>(72 * d), static_cast<int>(50 * d)),
                 QColor(0, 255, 0));
        QCOMPARE(screen.pixelColor(static_cast<int>(32 * d), static_cast<int>(50 * d)), Red);

        painted = QRegion();
        const QRect shown = line->Strip();
        line->SetVisible(false);
        Settle();
        QCOMPARE(painted, QRegion(shown));
        QVERIFY(line->Strip().isEmpty());

        painted = QRegion();
        delete line;  // a removed line takes its strip with it
        Settle();
        QVERIFY(painted.isEmpty());
        c.box.SetPaintObserver(nullptr);
        QVERIFY2(c.box.Image() == drawing, "a line control changed the drawing");
    }
};

QTEST_MAIN(PictureBoxTest)
#include "picture_box_test.moc"
