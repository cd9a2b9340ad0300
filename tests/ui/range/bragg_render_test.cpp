// The Bragg curve of a stack as drawn: a foil in front of a gas is drawn against mass thickness so
// that the gas's part, where the ion stops, can be read; the peak named is the ion's own, in the
// layer where it stops; the numbers of a long axis never run into each other.
#include "ui/range/bragg_render.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>
#include <map>

#include "calc/layer_tables.h"
#include "calc/workspace.h"
#include "ui/range/bragg_plot.h"

using namespace alpharange;

class BraggRenderTest : public QObject {
    Q_OBJECT

    // The curve of 5.3 MeV ions through the layers text gives ("MATERIAL THICKNESS" a line).
    static BraggPlotModel CurveOf(const char* layersText, double energyMeV = 5.3) {
        calc::TablesPlaces places;
        places.explicitFolder = ALPHARANGE_TABLES_DIR;
        places.explicitFrom = "--tables";
        calc::Workspace tables(places);
        const calc::Result<std::vector<calc::Layer>> layers =
            calc::LayersOfLines(tables, layersText);
        if (!layers) qFatal("%s", layers.error().c_str());
        const calc::Result<calc::EvaluatedStack> stack =
            calc::EvaluateOver(tables, energyMeV, *layers);
        if (!stack) qFatal("%s", stack.error().c_str());
        BraggPlotModel m = BraggModelOf(*layers, *stack);
        m.width = 640;
        m.height = 360;
        return m;
    }

    static QByteArray Svg(const BraggPlotModel& m) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(m.width, m.height));
        svg.setResolution(96);  // as the window's exports and its screen: the fonts' pixel sizes
        QPainter p(&svg);
        Render(p, m);
        p.end();
        return bytes;
    }

  private slots:
    void aGasBehindAFoilIsDrawnAgainstMassThickness() {
        const BraggPlotModel m = CurveOf("mylar 12um\nair 3cm\n");
        QVERIFY(m.stopUm.has_value());
        QCOMPARE(m.layers.size(), std::size_t{2});
        // The peak is the ion's own, in the air where it stops, not the Mylar's exit, whose
        // stopping power per length is a thousand times the air's.
        const int peak = PeakIndex(m);
        QVERIFY(peak >= 0);
        QVERIFY(m.depthUm[static_cast<std::size_t>(peak)] > m.layers[1].startUm);
        QVERIFY(*m.stopUm - m.depthUm[static_cast<std::size_t>(peak)] <
                0.2 * (*m.stopUm - m.layers[1].startUm));
        const QByteArray svg = Svg(m);
        QVERIFY(svg.contains("Depth as mass thickness (mg/cm²)"));
        QVERIFY(svg.contains("Stopping power (MeV cm²/g)"));
        QVERIFY(svg.contains("peak "));
        // One material keeps length and stopping per length.
        const QByteArray water = Svg(CurveOf("water 50um\n"));
        QVERIFY(water.contains("Depth (µm)"));
        QVERIFY(water.contains("Stopping power (keV/µm)"));
    }

    // A stack of similar densities keeps the curve in keV/µm and labels the deepest peak.
    void similarDensitiesKeepLengths() {
        const BraggPlotModel m = CurveOf("mylar 10um\nwater 100um\n");
        const QByteArray svg = Svg(m);
        QVERIFY(svg.contains("Stopping power (keV/µm)"));
        QVERIFY(m.depthUm[static_cast<std::size_t>(PeakIndex(m))] > m.layers[1].startUm);
    }

    // A long stack's axis at a narrow width: no two of the depth axis's numbers overlap, however
    // many ticks the grid has.
    void numbersOfALongAxisNeverOverlap() {
        for (const int width : {130, 180, 260, 640}) {
            BraggPlotModel m = CurveOf("air 3cm\n");
            m.width = width;
            m.logDepth = width < 640;  // six decades of numbers such as 0.0001
            const QByteArray svg = Svg(m);
            QVERIFY(svg.contains("Depth (cm)") || svg.contains("Depth (mm)"));
            // The numbers' row under the plot: the text elements that share the lowest y but one.
            QXmlStreamReader xml(svg);
            std::map<double, std::vector<std::pair<double, QString>>> rows;
            QFontMetricsF fm{QFont()};
            double x = 0, y = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement() || xml.name() != QLatin1String("text")) continue;
                x = xml.attributes().value(QStringLiteral("x")).toDouble();
                y = xml.attributes().value(QStringLiteral("y")).toDouble();
                rows[y].push_back({x, xml.readElementText()});
            }
            // The depth axis's numbers: the row of the most texts that are numbers.
            std::vector<std::pair<double, QString>> numbers;
            for (const auto& [rowY, texts] : rows) {
                std::vector<std::pair<double, QString>> row;
                for (const auto& t : texts) {
                    bool isNumber = false;
                    t.second.toDouble(&isNumber);
                    if (isNumber) row.push_back(t);
                }
                if (row.size() > numbers.size()) numbers = row;
            }
            QVERIFY2(numbers.size() >= 2, qPrintable(QString::number(width)));
            std::sort(numbers.begin(), numbers.end());
            for (const auto& n : numbers)  // a log axis has no 0
                QVERIFY2(!m.logDepth || n.second.toDouble() > 0, qPrintable(n.second));
            for (std::size_t i = 1; i < numbers.size(); ++i) {
                const double end =
                    numbers[i - 1].first + fm.horizontalAdvance(numbers[i - 1].second);
                QVERIFY2(end + 2 <= numbers[i].first,
                         qPrintable(QStringLiteral("%1 px: '%2' runs into '%3'")
                                        .arg(width)
                                        .arg(numbers[i - 1].second, numbers[i].second)));
            }
        }
    }

    // The peak's note and the stop's are never drawn across the curve, in the sizes the window
    // gives the curve at scale 1 and at scale 2 (half the logical pixels).
    void thePeakNoteKeepsOffTheCurve_data() {
        QTest::addColumn<QByteArray>("layers");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("logDepth");
        for (const QSize size : {QSize(640, 300), QSize(530, 140), QSize(560, 150), QSize(400, 200),
                                 QSize(330, 160), QSize(300, 140)})
            for (const char* layers : {"air 5cm\n", "mylar 12um\nair 3cm\n", "water 50um\n",
                                       "silicon 10um\nwater 1mm\n"})
                for (const bool log : {false, true})
                    QTest::addRow("%s at %dx%d%s", layers, size.width(), size.height(),
                                  log ? " log" : "")
                        << QByteArray(layers) << size.width() << size.height() << log;
    }
    void thePeakNoteKeepsOffTheCurve() {
        QFETCH(QByteArray, layers);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, logDepth);
        BraggPlotModel m = CurveOf(layers.constData());
        m.width = width;
        m.height = height;
        m.logDepth = logDepth;
        const QByteArray svg = Svg(m);
        QXmlStreamReader xml(svg);
        std::vector<QRectF> notes;
        std::vector<std::vector<QPointF>> lines;
        const QFontMetricsF fm{QFont()};
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("polyline")) {
                std::vector<QPointF> points;
                const QStringList pairs = xml.attributes()
                                              .value(QStringLiteral("points"))
                                              .toString()
                                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (const QString& pair : pairs) {
                    const QStringList xy = pair.split(QLatin1Char(','));
                    if (xy.size() == 2) points.emplace_back(xy[0].toDouble(), xy[1].toDouble());
                }
                if (points.size() > 10) lines.push_back(std::move(points));
            } else if (xml.name() == QLatin1String("text")) {
                const double x = xml.attributes().value(QStringLiteral("x")).toDouble();
                const double y = xml.attributes().value(QStringLiteral("y")).toDouble();
                const QString text = xml.readElementText();
                if (text.startsWith(QStringLiteral("peak ")) ||
                    text.startsWith(QStringLiteral("stops at ")))
                    notes.push_back(
                        QRectF(x, y - fm.ascent(), fm.horizontalAdvance(text), fm.height()));
            }
        }
        QCOMPARE(notes.size(), std::size_t{2});
        QVERIFY(!lines.empty());
        for (const QRectF& note : notes) {
            const QRectF inner = note.adjusted(1, 1, -1, -1);
            for (const std::vector<QPointF>& line : lines)
                for (std::size_t k = 1; k < line.size(); ++k) {
                    const QPointF a = line[k - 1], b = line[k];
                    const int steps = 1 + static_cast<int>(QLineF(a, b).length());
                    for (int i = 0; i <= steps; ++i) {
                        const QPointF at = a + (b - a) * (static_cast<double>(i) / steps);
                        QVERIFY2(!inner.contains(at),
                                 qPrintable(
                                     QStringLiteral("the note %1,%2 %3x%4 over the curve at %5,%6")
                                         .arg(note.x())
                                         .arg(note.y())
                                         .arg(note.width())
                                         .arg(note.height())
                                         .arg(at.x())
                                         .arg(at.y())));
                    }
                }
        }
    }

    // What a screen reader is told of the curve: its peak and stop, lengths as the command
    // writes them (the unit by magnitude, after every number).
    void theDescriptionWritesLengthsAsTheCommandDoes() {
        BraggPlot plot;
        plot.SetModel(CurveOf("air 5cm\n"));
        const QString said = plot.accessibleDescription();
        QVERIFY2(said.startsWith(QStringLiteral("Peak 0.24")), qPrintable(said));
        QVERIFY2(said.contains(
                     QRegularExpression(QStringLiteral(" at [0-9.]+ cm; stops at [0-9.]+ cm$"))),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("e+")), qPrintable(said));
    }
};

QTEST_MAIN(BraggRenderTest)
#include "bragg_render_test.moc"
