// The comparison chart: its curves are the tables' columns in the units chosen (held to the
// table by hand), what cannot be shown is named with its reason, the picture draws every curve
// with a legend, and the chart window's menu opens it with the table in use checked.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "calc/table.h"
#include "data/material_table.h"
#include "platform/form_instance.h"
#include "platform/picture_box.h"
#include "platform/picture_export.h"
#include "tests/ui/chart/chart_fixture.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/compare_render.h"
#include "ui/chart/compare_window.h"
#include "ui/chart/form2.h"

using namespace alpharange;

namespace {

const QString Built = QStringLiteral(ALPHARANGE_TABLES_DIR);
std::string BuiltPath(const char* relative) {
    return QFile::encodeName(Built + QLatin1Char('/') + QString::fromLatin1(relative))
        .toStdString();
}

calc::Unit UnitNamed(const char* symbol, calc::QuantityKind kind) {
    return *calc::FindUnit(symbol, kind);
}

// How many pixels of image are within a few levels of colour.
int PixelsOf(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <
                 12;
        }
    return n;
}

}  // namespace

class CompareTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

  private slots:
    // Water in keV/µm and µm, air in MeV/(mg/cm²) and mg/cm², against MeV/u: each value is the
    // table's own times the factor a person would use (density / 10 for keV/µm from MeV cm²/g,
    // 10^4 / density for µm from g/cm², 4.0026 MeV a nucleon).
    void curvesAreTheColumnsInTheUnitsChosen() {
        const calc::Result<calc::Table> water = calc::LoadTable(BuiltPath("qec/Water, liquid.qec"));
        QVERIFY(water && water->density());
        const double rho = *water->density();
        CompareChoice choice;
        choice.paths = {BuiltPath("qec/Water, liquid.qec")};
        choice.quantities = {CompareQuantity::Nuclear, CompareQuantity::Projected};
        choice.energy = UnitNamed("MeV/u", calc::QuantityKind::Energy);
        choice.stopping = calc::units::KeVPerMicrometre;
        choice.range = calc::units::Micrometre;
        const CompareModel m = MakeCompareModel(choice);
        QCOMPARE(m.curves.size(), std::size_t{2});
        QVERIFY(m.notes.empty());
        QCOMPARE(m.stoppingUnit, std::string("keV/µm"));
        const auto& rows = water->rows();
        for (std::size_t i : {std::size_t{1}, std::size_t{60}, std::size_t{122}}) {
            QCOMPARE(m.curves[0].energy[i - 1], rows.Energy[i] / 4.0026);
            QVERIFY(std::abs(m.curves[0].value[i - 1] /
                                 (rows.StoppingPower[Power::Nuclear][i] * rho / 10) -
                             1) < 1e-12);
            QVERIFY(
                std::abs(m.curves[1].value[i - 1] / (rows.Range[Ranges::Projected][i] * 1e4 / rho) -
                         1) < 1e-12);
        }
        QCOMPARE(m.curves[0].quantity, CompareQuantity::Nuclear);
        QVERIFY(m.HasStopping() && m.HasRange());
        // the data behind it: a row a point, every number read back to the bit
        const QStringList lines =
            QString::fromStdString(CompareCsv(m)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 2 * 122);
        QCOMPARE(lines[0], QStringLiteral("material,quantity,energy,energy_unit,value,value_unit"));
        const QStringList last = lines.back().split(QLatin1Char(','));
        QCOMPARE(last.mid(0, 2), (QStringList{"\"WATER", " LIQUID\""}));
        QCOMPARE(last[2], QStringLiteral("projected range"));
        QCOMPARE(last[4], QStringLiteral("MeV/u"));
        QCOMPARE(last[6], QStringLiteral("um"));
        QCOMPARE(last[3].toDouble(), m.curves[1].energy[121]);
        QCOMPARE(last[5].toDouble(), m.curves[1].value[121]);

        choice.paths = {BuiltPath("qec/Air, dry.qec")};
        choice.quantities = {CompareQuantity::Total};
        choice.stopping = UnitNamed("MeV/(mg/cm2)", calc::QuantityKind::StoppingPower);
        const CompareModel air = MakeCompareModel(choice);
        const calc::Result<calc::Table> a = calc::LoadTable(choice.paths[0]);
        QVERIFY(
            std::abs(air.curves[0].value[10] / (a->rows().StoppingPower[Power::Total][11] / 1000) -
                     1) < 1e-12);
    }

    // A table without density keeps its mass units and is named where a length is asked of it;
    // a file that is no table is named with the reader's words; the others are drawn.
    void whatCannotBeShownIsNamed() {
        QVERIFY(dir_.isValid());
        QFile built(Built + QStringLiteral("/qec/Water, liquid.qec"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = built.readAll().split('\n');
        lines[1] = "NO DENSITY\r";
        lines[3] = "\r";
        QFile none(dir_.filePath(QStringLiteral("none.qec")));
        QVERIFY(none.open(QIODevice::WriteOnly));
        none.write(lines.join('\n'));
        none.close();
        QFile broken(dir_.filePath(QStringLiteral("broken.qec")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a table\n");
        broken.close();
        CompareChoice choice;
        choice.paths = {QFile::encodeName(none.fileName()).toStdString(),
                        QFile::encodeName(broken.fileName()).toStdString(),
                        BuiltPath("qec/Water, liquid.qec")};
        choice.quantities = {CompareQuantity::Total, CompareQuantity::Csda};
        choice.range = calc::units::Micrometre;
        const CompareModel m = MakeCompareModel(choice);
        // NO DENSITY's total (MeV cm²/g), water's two
        QCOMPARE(m.curves.size(), std::size_t{3});
        QCOMPARE(m.curves[0].material, std::string("NO DENSITY"));
        QCOMPARE(m.notes.size(), std::size_t{2});
        QVERIFY2(QString::fromStdString(m.notes[1]).contains(QStringLiteral("broken.qec")),
                 m.notes[1].c_str());
        QVERIFY2(QString::fromStdString(m.notes[0])
                     .startsWith(QStringLiteral("CSDA range of NO DENSITY: ")),
                 m.notes[0].c_str());
    }

    void decadesArePlainWhereTheyFit_data() {
        QTest::addColumn<int>("exponent");
        QTest::addColumn<QString>("text");
        QTest::newRow("-6") << -6 << "10⁻⁶";
        QTest::newRow("-3") << -3 << "0.001";
        QTest::newRow("0") << 0 << "1";
        QTest::newRow("4") << 4 << "10000";
        QTest::newRow("5") << 5 << "10⁵";
        QTest::newRow("12") << 12 << "10¹²";
    }
    void decadesArePlainWhereTheyFit() {
        QFETCH(int, exponent);
        QFETCH(QString, text);
        QCOMPARE(DecadeText(exponent), text);
    }

    // Two materials, two quantities each, logarithmic and linear: each material's colour is
    // drawn (curve and legend), on an opaque white picture.
    void everyCurveIsDrawn_data() {
        QTest::addColumn<bool>("log");
        QTest::newRow("logarithmic") << true;
        QTest::newRow("linear") << false;
    }
    void everyCurveIsDrawn() {
        QFETCH(bool, log);
        CompareChoice choice;
        choice.paths = {BuiltPath("qec/Water, liquid.qec"), BuiltPath("qe/79-Au.qe")};
        choice.quantities = {CompareQuantity::Electronic, CompareQuantity::Csda};
        choice.logEnergy = choice.logValue = log;
        CompareModel m = MakeCompareModel(choice);
        m.width = 640;
        m.height = 420;
        QImage image(m.width, m.height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        Render(p, m);
        p.end();
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
        QVERIFY(PixelsOf(image, QColor(0x00, 0x57, 0xb7)) > 200);  // water
        QVERIFY(PixelsOf(image, QColor(0xc8, 0x32, 0x1e)) > 200);  // gold
        QVERIFY(CompareDescription(m).contains(QStringLiteral("GOLD, CSDA range")));
        QVERIFY(CompareDescription(m).contains(log ? QStringLiteral("(logarithmic)")
                                                   : QStringLiteral("(linear)")));
    }

    // From the chart window's menu: the window lists the tables, the table in use checked, and
    // redraws as the choices change.
    void theChartWindowOpensItWithTheTableInUse() {
        QVERIFY(test::LoadBuiltTable(QStringLiteral("qec/Water, liquid.qec")));
        Module1::MaterialFile =
            QFile::encodeName(Built + QStringLiteral("/qec/Water, liquid.qec")).toStdString();
        SetCompareTablesFolder(Built);
        DrawChart();
        platform::PictureBox* canvas = test::Chart().Picture1;
        QString picked;
        platform::SetContextMenuHook([&](QMenu& menu) {
            for (QAction* a : menu.actions())
                if (a->objectName() == QLatin1String("CompareMaterials")) {
                    picked = a->text();
                    a->trigger();
                }
        });
        emit canvas->customContextMenuRequested(canvas->rect().center());
        platform::SetContextMenuHook(nullptr);
        QCOMPARE(picked, QStringLiteral("Compare materials…"));
        QVERIFY(platform::Instance<CompareWindow>::Exists());
        CompareWindow& w = platform::Instance<CompareWindow>::Get();
        QCOMPARE(w.materials->count(), 74);
        QList<QListWidgetItem*> checked;
        for (int i = 0; i < w.materials->count(); ++i)
            if (w.materials->item(i)->checkState() == Qt::Checked) checked << w.materials->item(i);
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked[0]->text(), QStringLiteral("Water, liquid.qec"));
        QCOMPARE(w.plot->Model().curves.size(), std::size_t{1});  // total stopping power
        w.quantities[3]->setChecked(true);                        // and the CSDA range
        w.materials->findItems(QStringLiteral("Air, dry.qec"), Qt::MatchExactly)[0]->setCheckState(
            Qt::Checked);
        QCOMPARE(w.plot->Model().curves.size(), std::size_t{4});
        w.stoppingUnit->setCurrentIndex(w.stoppingUnit->findText(QStringLiteral("keV/µm")));
        QCOMPARE(w.plot->Model().stoppingUnit, std::string("keV/µm"));
        w.logValue->setChecked(false);
        QVERIFY(!w.plot->Model().logValue);
        platform::Instance<CompareWindow>::Discard();
    }
};

QTEST_MAIN(CompareTest)
#include "chart_compare_test.moc"
