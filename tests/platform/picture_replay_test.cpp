// The picture box keeps what it draws as steps: run again on an image of the same size and pixel
// ratio they give the box's image pixel for pixel, and a Cls starts them afresh.
#include <QPainter>
#include <QtTest>

#include "platform/fonts.h"
#include "platform/line_control.h"
#include "platform/picture_box.h"

using alpharange::platform::PictureBox;

namespace {

QImage Replayed(PictureBox& box, bool withLines) {
    const QImage& drawn = box.Image();
    QImage image(drawn.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(drawn.devicePixelRatio());
    image.setDotsPerMeterX(drawn.dotsPerMeterX());
    image.setDotsPerMeterY(drawn.dotsPerMeterY());
    image.fill(Qt::black);
    QPainter p(&image);
    box.Replay(p);
    if (withLines) box.DrawVisibleLines(p, QPoint(0, 0));
    return image;
}

}  // namespace

class PictureReplayTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { alpharange::platform::InstallFontSubstitutions(); }

    void replayGivesTheImageAndSnapshotAddsTheLines() {
        PictureBox box;
        box.resize(204, 154);
        box.SetBackColor(QColor(0, 0, 128));
        box.SetForeColor(QColor(255, 255, 255));
        box.SetScale(0, 10, 10, -10);
        box.Cls();
        box.SetDrawWidth(2);
        box.Line(0.5f, 0.5f, 9.5f, 8.3f, QColor(255, 0, 0));                       // sloping
        box.Line(1, 9, 9, 9, QColor(255, 255, 0));                                 // level
        box.Line(2, 2, 4, 4, QColor(0, 255, 0), PictureBox::LineKind::FilledBox);  // filled
        box.Line(5, 1, 8, 3, QColor(255, 255, 255), PictureBox::LineKind::Box);
        box.PSet(7, 7);
        box.SetCurrentX(1);
        box.SetCurrentY(6);
        box.SetFontSize(14);
        box.Print(QStringLiteral("10"), PictureBox::PrintEnd::Continued);
        box.SetFontSize(8);
        box.Print(QStringLiteral("-3"));
        QVERIFY(box.ReplayComplete());
        QVERIFY(Replayed(box, false) == box.Image());

        alpharange::platform::LineControl marker(&box);
        marker.SetBorderColor(QColor(255, 255, 0));
        marker.SetX1(3);
        marker.SetY1(0);
        marker.SetX2(3);
        marker.SetY2(10);
        const QImage snapshot = box.Snapshot();
        QVERIFY(snapshot != box.Image());
        QVERIFY(Replayed(box, true) == snapshot);
        marker.SetVisible(false);
        QVERIFY(box.Snapshot() == box.Image());

        // After Cls only what is drawn since remains.
        box.Cls();
        box.Line(1, 1, 2, 2, QColor(255, 0, 0));
        QVERIFY(Replayed(box, false) == box.Image());
    }
};

QTEST_MAIN(PictureReplayTest)
#include "picture_replay_test.moc"
