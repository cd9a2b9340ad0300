// The range window with straggling: each layer's exit energy and the stopping depth with their
// spread as the library gives it, and the beam's curve beside the single ion's, driven through
// the window's own boxes and keys (offscreen).
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "calc/composition.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/stack.h"
#include "calc/stack_straggling.h"
#include "calc/table_finder.h"
#include "ui/range/bragg_plot.h"
#include "ui/range/range_window.h"

namespace alpharange {
namespace {

const std::string Built = ALPHARANGE_TABLES_DIR;
const std::string Water = Built + "/qec/Water, liquid.qec";
const std::string Mylar = Built + "/qec/Mylar (PET).qec";
const std::string Silicon = Built + "/qe/14-Si.qe";

QString Shown(double v) { return QString::fromStdString(calc::FourFigures(v)); }

// The library's spread for 5.3 MeV through 6 um of Mylar, 1.2 mg/cm2 of silicon and 100 um of
// water (where the ion stops).
std::vector<calc::LayerSpread> LibrarySpread() {
    std::vector<calc::Table> tables;
    for (const std::string& path : {Mylar, Silicon, Water})
        tables.push_back(calc::LoadTable(path).value());
    std::vector<calc::Straggling> s;
    for (const calc::Table& t : tables)
        s.push_back(
            calc::Straggling::Build(t, calc::MaterialComposition(t, std::nullopt).value()).value());
    const char* thickness[] = {"6um", "1.2mg/cm2", "100um"};
    std::vector<calc::Layer> layers;
    for (std::size_t k = 0; k < 3; ++k) {
        layers.push_back(
            calc::MakeLayer(
                tables[k], calc::ParseQuantity(thickness[k], calc::QuantityKind::Thickness).value())
                .value());
    }
    const auto results = calc::PassStack(5.3, layers).value();
    const std::vector<const calc::Straggling*> p = {&s[0], &s[1], &s[2]};
    auto spreads = calc::StackSpread(results, p);
    // The stop depth's spread in um of water
    spreads[2].stopDepthSigma *= 1e4 / *tables[2].density();
    return spreads;
}

class StragglingWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(QFile::exists(QString::fromStdString(Water))); }

    void StackTableShowsTheSpread() {
        RangeWindow w(calc::ListTables(Built));
        QVERIFY(w.ChooseMaterial(Water));
        w.AppendLayer(Mylar, QStringLiteral("6"), QStringLiteral("µm"));
        w.AppendLayer(Silicon, QStringLiteral("1.2"), QStringLiteral("mg/cm²"));
        w.AppendLayer(Water, QStringLiteral("100"), QStringLiteral("µm"));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.EnergyBox->setFocus();
        w.EnergyBox->clear();
        QTest::keyClicks(w.EnergyBox, QStringLiteral("5.3"));

        const auto spread = LibrarySpread();
        const auto cell = [&](int row, int column) {
            return w.StackTable->item(row, column)->text();
        };
        for (int row = 0; row < 2; ++row) {
            const QString text = cell(row, RangeWindow::EnergyOutColumn);
            QVERIFY2(text.endsWith(QStringLiteral(" ± ") +
                                   Shown(spread[static_cast<std::size_t>(row)].energyOutSigma)),
                     qPrintable(text));
        }
        QCOMPARE(cell(2, RangeWindow::EnergyOutColumn), QStringLiteral("0.000"));
        const QString stop = cell(2, RangeWindow::StopColumn);
        // in the unit of the depth itself, after both numbers
        QVERIFY2(stop.endsWith(QStringLiteral(" µm ± ") + Shown(spread[2].stopDepthSigma) +
                               QStringLiteral(" µm")),
                 qPrintable(stop));
        QVERIFY(w.StackMessage->text().contains(QStringLiteral("Lindhard-Scharff")));

        // The beam's curve, by its key: as the single ion's in front of the last layer, lower at
        // the peak, falling to 0 a few sigma past the stopping point.
        QVERIFY(w.BraggCurve->Model().beamKeVPerUm.empty());
        QTest::keyClick(w.EnergyBox, Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(w.BeamStraggling->isChecked());  // a mnemonic clicks after a short delay
        const BraggPlotModel& m = w.BraggCurve->Model();
        QCOMPARE(m.beamKeVPerUm.size(), m.beamDepthUm.size());
        QVERIFY(m.beamKeVPerUm.size() > m.depthUm.size());
        QCOMPARE(m.beamSigmaUm, spread[2].stopDepthSigma);
        const double front = m.layers.back().startUm;
        for (std::size_t i = 0; i < m.depthUm.size() && m.depthUm[i] < front; ++i)
            QCOMPARE(m.beamKeVPerUm[i], m.stoppingKeVPerUm[i]);
        const double single =
            *std::max_element(m.stoppingKeVPerUm.begin(), m.stoppingKeVPerUm.end());
        const double beam = *std::max_element(m.beamKeVPerUm.begin(), m.beamKeVPerUm.end());
        QVERIFY(beam < single);
        QVERIFY(beam > 0.97 * single);  // sigma 0.34 um against a peak some um wide
        QVERIFY(m.beamDepthUm.back() > *m.stopUm + 4 * m.beamSigmaUm);
        QVERIFY(m.beamKeVPerUm.back() < 1e-3 * single);
        QTest::keyClick(w.EnergyBox, Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(w.BraggCurve->Model().beamKeVPerUm.empty());
    }

    // A layer whose table states no composition: no spread from it on, and the message says why.
    void NoCompositionNoSpread() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("qec")));
        const QString copy = dir.filePath(QStringLiteral("qec/Bare water.qec"));
        QFile in(QString::fromStdString(Water));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        const qsizetype third = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
        bytes.remove(third, bytes.indexOf('\r', third) - third);
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        auto entries = calc::ListTables(Built);
        for (const auto& e : calc::ListTables(dir.path().toStdString())) entries.push_back(e);
        RangeWindow w{entries};
        QVERIFY(w.ChooseMaterial(Water));
        w.AppendLayer(Mylar, QStringLiteral("6"), QStringLiteral("µm"));
        w.AppendLayer(copy.toStdString(), QStringLiteral("5"), QStringLiteral("µm"));
        w.EnergyBox->setText(QStringLiteral("5.3"));
        QVERIFY(w.StackTable->item(0, RangeWindow::EnergyOutColumn)
                    ->text()
                    .contains(QStringLiteral("±")));
        QVERIFY(!w.StackTable->item(1, RangeWindow::EnergyOutColumn)
                     ->text()
                     .contains(QStringLiteral("±")));
        QVERIFY2(w.StackMessage->text().contains(
                     QStringLiteral("No straggling from layer 2: WATER, LIQUID")),
                 qPrintable(w.StackMessage->text()));
    }
};

}  // namespace
}  // namespace alpharange

QTEST_MAIN(alpharange::StragglingWindowTest)
#include "straggling_window_test.moc"
