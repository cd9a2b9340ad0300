// Copy and export of the chart: the PNG is the canvas as the screen shows it without the marker
// lines (which follow the cursor), pixel for pixel, under a caption naming the material; the
// format follows the suffix chosen; the SVG parses and holds the three curves; the right click
// that opens the menu leaves the cursor readout's row where it was.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>
#include <map>
#include <memory>

#include "data/material_table.h"
#include "data/table_reader.h"
#include "platform/event_loop.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/message_box.h"
#include "platform/picture_box.h"
#include "platform/picture_export.h"
#include "platform/save_file.h"
#include "tests/ui/built_tables.h"
#include "tests/ui/exported_picture.h"
#include "tests/ui/main/form1_driver.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"
#include "ui/main/form1.h"
#include "ui/range/range_window.h"

using namespace alpharange;

class ChartExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::BuiltTablesDir> work_;
    Form1* form_ = nullptr;
    QStringList messages_;
    QString saveTo_;

    Form2& Chart() { return platform::Instance<Form2>::Get(); }

    // A right click on the canvas at pixel at, and the menu's entry named.
    void PickFromMenu(QPoint at, const QString& action) {
        bool found = false;
        platform::SetContextMenuHook([&](QMenu& menu) {
            auto* a = menu.findChild<QAction*>(action);
            found = a && a->isEnabled();
            if (found) a->trigger();
        });
        test::RightClick(Chart().Picture1, at);
        platform::SetContextMenuHook(nullptr);
        QVERIFY2(found, qPrintable(action));
    }

    // The canvas's inner area as the screen shows it: the widget painted, border cut off.
    // The canvas as the screen shows it without the focus frame, which (like the marker lines)
    // no picture of the chart carries.
    QImage Screen() {
        platform::PictureBox* canvas = Chart().Picture1;
        Chart().Command1->setFocus();
        return canvas->grab(canvas->InnerRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }

  private slots:
    void initTestCase() { test::InstallWindowTestHooks(messages_, saveTo_); }

    void init() {
        work_ = std::make_unique<test::BuiltTablesDir>(QStringList{QStringLiteral("26-Fe.qe")},
                                                       QStringList{});
        QVERIFY(work_->ok());
        messages_.clear();
        form_ = &platform::Instance<Form1>::Get();
        form_->show();
        QVERIFY(test::ClickFile(form_->elementList, QStringLiteral("26-Fe.qe")));
        test::ClickGo(*form_);
        QVERIFY(QTest::qWaitForWindowExposed(&Chart()));
    }

    void cleanup() {
        platform::Instance<Form2>::Discard();
        platform::Instance<Form1>::Discard();
        work_.reset();
    }

    void pngIsTheCanvasUnderItsCaptionAndTheRightClickMovesNoRow() {
        platform::PictureBox* canvas = Chart().Picture1;
        // The cursor readout puts a crosshair at the cursor and selects the nearest row.
        const QPoint at = canvas->InnerRect().topLeft() + canvas->ToPixel(6.9, 9.0);
        // The chart, kept on the 800 x 600 test screen, lies over the main window, which the
        // test screen's pointer would find first: the main window goes below the screen.
        form_->move(form_->x(), 700);
        QTest::mouseMove(canvas, at);
        QTRY_VERIFY(form_->rowList->ListIndex() >= 0);
        const int row = form_->rowList->ListIndex();
        const QString energy = form_->energyBox->text();
        QVERIFY(Chart().Line1->Visible() && Chart().Line2->Visible());

        saveTo_ = work_->path() + QStringLiteral("/iron.png");
        PickFromMenu(at, QStringLiteral("SaveChartPng"));
        QCOMPARE(form_->rowList->ListIndex(), row);
        QCOMPARE(form_->energyBox->text(), energy);
        QVERIFY(Chart().Line1->Visible() && Chart().Line2->Visible());

        QImage png(saveTo_);
        QVERIFY(!png.isNull());
        QCOMPARE(png.width(), canvas->InnerRect().width() * canvas->devicePixelRatioF());
        // The screen without the cursor's marker lines is what the file shows below its caption.
        Chart().Line1->SetVisible(false);
        Chart().Line2->SetVisible(false);
        const QImage screen = Screen();
        Chart().Line1->SetVisible(true);
        Chart().Line2->SetVisible(true);
        const QString notCaptioned = test::NotUnderACaption(png, screen);
        QVERIFY2(notCaptioned.isEmpty(), qPrintable(notCaptioned));

        // "Copy chart" puts the same picture on the clipboard.
        PickFromMenu(at, QStringLiteral("CopyChart"));
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 png.convertToFormat(QImage::Format_RGB32));
        QVERIFY(messages_.isEmpty());
    }

    // The file is in the format its name says; a name without a known suffix gets ".png".
    void theFormatFollowsTheSuffix() {
        const QPoint at(20, 20);
        const std::pair<QString, QByteArray> cases[] = {
            {QStringLiteral("iron.jpg"), QByteArray("\xFF\xD8\xFF")},
            {QStringLiteral("iron.BMP"), QByteArray("BM")},
            {QStringLiteral("iron.png"), QByteArray("\x89PNG")},
        };
        for (const auto& [name, magic] : cases) {
            saveTo_ = work_->path() + QLatin1Char('/') + name;
            PickFromMenu(at, QStringLiteral("SaveChartPng"));
            QFile file(saveTo_);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY2(file.read(magic.size()) == magic, qPrintable(name));
        }
        saveTo_ = work_->path() + QStringLiteral("/iron");
        PickFromMenu(at, QStringLiteral("SaveChartPng"));
        QVERIFY(!QFile::exists(saveTo_));
        QFile png(saveTo_ + QStringLiteral(".png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        QCOMPARE(png.read(4), QByteArray("\x89PNG"));
        saveTo_ = work_->path() + QStringLiteral("/iron.drawing");
        PickFromMenu(at, QStringLiteral("SaveChartSvg"));
        QVERIFY(QFile::exists(saveTo_ + QStringLiteral(".svg")));
        QVERIFY(messages_.isEmpty());
    }

    void svgParsesAndHoldsTheThreeCurves() {
        saveTo_ = work_->path() + QStringLiteral("/iron.svg");
        PickFromMenu(QPoint(20, 20), QStringLiteral("SaveChartSvg"));
        QFile file(saveTo_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        // The picture's logical pixels under its caption; its size in the file is given at 96
        // dots per inch.
        const QSize canvas = Chart().Picture1->InnerRect().size();
        QCOMPARE(renderer.viewBox().width(), canvas.width());
        QVERIFY(renderer.viewBox().height() > canvas.height());
        QVERIFY(svg.contains("Stopping powers of helium ions in IRON"));

        // Sloping segments are strokes in the curves' colours: electronic red, nuclear yellow,
        // total white. Each curve has 121 segments, most of them sloping.
        std::map<QString, int> strokes;
        QXmlStreamReader xml(svg);
        QString stroke;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("g"))
                stroke = a.value(QStringLiteral("stroke")).toString();
            if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("line") ||
                xml.name() == QLatin1String("path"))
                ++strokes[stroke];
        }
        QVERIFY(!xml.hasError());
        QVERIFY2(strokes[QStringLiteral("#ff0000")] >= 100,
                 qPrintable(QString::number(strokes[QStringLiteral("#ff0000")])));
        QVERIFY2(strokes[QStringLiteral("#ffff00")] >= 100,
                 qPrintable(QString::number(strokes[QStringLiteral("#ffff00")])));
        QVERIFY2(strokes[QStringLiteral("#ffffff")] >= 100,
                 qPrintable(QString::number(strokes[QStringLiteral("#ffffff")])));
        // And the texts of the chart.
        QVERIFY(svg.contains("Kinetic energy of Helium ion"));
        QVERIFY(svg.contains("Electronic"));
    }

    void ctrlLOpensTheRangeWindowWithTheChartsTable() {
        Chart().activateWindow();
        QTest::keyClick(&Chart(), Qt::Key_L, Qt::ControlModifier);
        RangeWindow* range = platform::Instance<RangeWindow>::IfExists();
        QVERIFY(range != nullptr);
        QVERIFY(range->isVisible());
        QCOMPARE(range->ChosenMaterial(), std::string("qe/26-Fe.qe"));
        platform::Instance<RangeWindow>::Discard();
    }
};

QTEST_MAIN(ChartExportTest)
#include "chart_export_test.moc"
