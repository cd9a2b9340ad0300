// The cursor readout: Picture1's MouseMove in canvas units. The row selector stands in for the
// main window: like List1's Click it shows the row and, up to 100 MeV, moves the vertical marker
// onto the row; it is called on every move, also for the row already selected.
#include "ui/chart/chart_readout.h"

#include <QtTest>
#include <cmath>
#include <cstddef>
#include <vector>

#include "data/material_table.h"
#include "platform/fonts.h"
#include "platform/form_instance.h"
#include "platform/line_control.h"
#include "platform/picture_box.h"
#include "tests/ui/chart/chart_fixture.h"
#include "ui/chart/chart_operations.h"
#include "ui/chart/form2.h"

using namespace alpharange;
using namespace alpharange::test;

namespace {

float Single(double v) { return static_cast<float>(v); }
double RowX(int row) { return MarkerX(Module1::Energy[static_cast<std::size_t>(row)]); }

// Energies from 0.001 MeV to the given last energy, evenly spaced in their logarithm.
void FillTableUpTo(double lastEnergy) {
    FillSyntheticTable(10, 0.1, 10.1);
    for (int i = 1; i <= TableRows; ++i)
        Module1::MaterialTable.Energy[static_cast<std::size_t>(i)] =
            0.001 * std::pow(lastEnergy / 0.001, static_cast<double>(i - 1) / (TableRows - 1));
}

}  // namespace

class ChartReadoutTest : public QObject {
    Q_OBJECT
    std::vector<int> picked_;  // list indices handed to the main window, in order

    void Move(float x, float y) { Chart().Picture1_MouseMove(0, 0, x, y); }
    int Picked() const { return picked_.empty() ? -2 : picked_.back(); }

  private slots:
    void initTestCase() { platform::InstallFontSubstitutions(); }
    void init() {
        picked_.clear();
        FillTableUpTo(10000);
        DrawChart();
        SetRowSelector([this](int listIndex) {
            picked_.push_back(listIndex);
            const double e = Module1::Energy[static_cast<std::size_t>(listIndex + 1)];
            if (e <= 100.0) ShowEnergyMarker(e);
        });
    }
    void cleanup() {
        SetRowSelector(nullptr);
        platform::Instance<Form2>::Discard();
    }

    void areaEdgesAreInside_data() {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("inside");
        // The edges as written, 13.82 and 18.4 in single precision (13.8199997 and 18.3999996).
        const float maxX = 13.82f;
        const float maxY = 18.4f;
        const float below0 = std::nextafter(0.0f, -1.0f);
        QTest::newRow("0, 0") << 0.0f << 0.0f << true;
        QTest::newRow("13.82, 18.4") << maxX << maxY << true;
        QTest::newRow("0, 18.4") << 0.0f << maxY << true;
        QTest::newRow("13.82, 0") << maxX << 0.0f << true;
        QTest::newRow("x just below 0") << below0 << 9.0f << false;
        QTest::newRow("y just below 0") << 5.0f << below0 << false;
        QTest::newRow("x just above 13.82") << std::nextafter(maxX, 99.0f) << 9.0f << false;
        QTest::newRow("y just above 18.4") << 5.0f << std::nextafter(maxY, 99.0f) << false;
        QTest::newRow("13.82 written in double") << Single(13.82) << 9.0f << true;
    }
    void areaEdgesAreInside() {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, inside);
        Form2& f = Chart();
        ShowEnergyMarker(500);  // as an energy entry leaves them
        ShowStoppingPowerMarker(20);
        const float markerX = f.Line1->X1();
        const float markerY = f.Line2->Y1();
        Move(x, y);
        if (inside) {
            QCOMPARE(f.Picture1->MousePointer(), 2);
            QCOMPARE(f.Picture1->cursor().shape(), Qt::CrossCursor);
            QCOMPARE(picked_.size(), std::size_t{1});
            QVERIFY(f.Line1->Visible() && f.Line2->Visible());
            QCOMPARE(f.Line2->Y1(), y);  // the horizontal marker stands at the cursor
            QCOMPARE(f.Line2->Y2(), y);
        } else {
            QCOMPARE(f.Picture1->MousePointer(), 0);
            QVERIFY(!f.Picture1->testAttribute(Qt::WA_SetCursor));
            QVERIFY(picked_.empty());  // the selection stays
            QVERIFY(!f.Line1->Visible() && !f.Line2->Visible());
            QCOMPARE(f.Line1->X1(), markerX);
            QCOMPARE(f.Line2->Y1(), markerY);
        }
    }

    void nearestRow_data() {
        QTest::addColumn<int>("caseKind");
        QTest::newRow("below the first row's position") << 0;
        QTest::newRow("exactly at row 1") << 1;
        QTest::newRow("exactly at row 50") << 50;
        QTest::newRow("exactly at row 100") << 100;
    }
    void nearestRow() {
        QFETCH(int, caseKind);
        if (caseKind == 0) {
            QVERIFY(Single(RowX(1)) > 0.0005f);
            Move(0.0005f, 9.0f);
            QCOMPARE(Picked(), 0);
            return;
        }
        // The search passes row k at its own single-precision position; row k is the nearer.
        Move(Single(RowX(caseKind)), 9.0f);
        QCOMPARE(Picked(), caseKind - 1);
    }

    void midwayInDoublePrecisionGivesTheHigherRow_data() {
        QTest::addColumn<float>("cursor");
        QTest::addColumn<int>("lower");      // the row left of the cursor; the next one is right
        QTest::addColumn<double>("upperX");  // the right row's position; the left one mirrors it
        QTest::newRow("at 5, rows 38 and 39") << 5.0f << 38 << 5.1;
        // Just below 4.1 in double, 4.1 rounded up in single precision moves the right row out
        // by more than the left row moves in: only the unrounded positions are equally far.
        const double ulp = std::ldexp(1.0, -21);  // of single precision between 4 and 8
        const double nearFloat = double{std::nextafter(4.1f, 5.0f)};
        QTest::newRow("at 4, asymmetric in single precision")
            << 4.0f << 31 << nearFloat - 0.4 * ulp;
    }
    void midwayInDoublePrecisionGivesTheHigherRow() {
        QFETCH(float, cursor);
        QFETCH(int, lower);
        QFETCH(double, upperX);
        auto energyAt = [](double x) {  // an energy whose row position is exactly x
            double e = std::exp(x - 6.909);
            for (int step = 0; step < 4000 && MarkerX(e) != x; ++step)
                e = std::nextafter(e, MarkerX(e) < x ? 1e9 : 0.0);
            return e;
        };
        const auto row = static_cast<std::size_t>(lower);
        Module1::MaterialTable.Energy[row + 1] = energyAt(upperX);
        Module1::MaterialTable.Energy[row] = energyAt(2.0 * cursor - RowX(lower + 1));
        QVERIFY(RowX(lower - 1) < RowX(lower) && RowX(lower + 1) < RowX(lower + 2));
        QCOMPARE(std::abs(double{cursor} - RowX(lower)),
                 std::abs(double{cursor} - RowX(lower + 1)));
        Move(cursor, 9.0f);
        QCOMPARE(Picked(), lower);  // row lower + 1, the greater energy
        Move(std::nextafter(cursor, 0.0f), 9.0f);
        QCOMPARE(Picked(), lower - 1);
    }

    // Tables that end at 1000 MeV have their last row at 13.8168, left of the area's right edge:
    // a cursor right of it gets the last row.
    void pastTheLastRow_data() {
        QTest::addColumn<int>("table");  // 0: synthetic up to 1000 MeV, 1: iron, 2: empty
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("listIndex");
        QTest::newRow("synthetic, 13.819") << 0 << 13.819f << TableRows - 1;
        QTest::newRow("synthetic, at the right edge") << 0 << 13.82f << TableRows - 1;
        QTest::newRow("synthetic, just right of row 121") << 0 << -1.0f << TableRows - 2;
        QTest::newRow("iron, 13.819") << 1 << 13.819f << TableRows - 1;
        QTest::newRow("an empty table (no logarithms at all)") << 2 << 7.0f << TableRows - 1;
    }
    void pastTheLastRow() {
        QFETCH(int, table);
        QFETCH(float, x);
        QFETCH(int, listIndex);
        if (table == 0) FillTableUpTo(1000);
        if (table == 1) QVERIFY(LoadBuiltTable(QStringLiteral("qe/26-Fe.qe")));
        if (table == 2) Module1::MaterialTable = MaterialTableData{};
        if (table != 2) QCOMPARE(Single(RowX(TableRows)), Single(std::log(1000.0) + 6.909));
        if (x < 0) x = Single(RowX(TableRows - 1)) + 0.001f;
        Move(x, 9.0f);
        QCOMPARE(Picked(), listIndex);
        if (table != 2) QCOMPARE(Chart().Line1->X1(), x);  // above 100 MeV it stays at the cursor
    }

    void energyEntryMarkersGiveWayToTheReadout() {
        Form2& f = Chart();
        ShowEnergyMarker(5.0);
        ShowStoppingPowerMarker(300.0);
        Move(-0.5f, 9.0f);
        QVERIFY(!f.Line1->Visible() && !f.Line2->Visible());
        Move(12.5f, 7.25f);  // a row above 100 MeV
        QVERIFY(f.Line1->Visible() && f.Line2->Visible());
        QCOMPARE(f.Line1->X1(), 12.5f);
        QCOMPARE(f.Line2->Y1(), 7.25f);
    }

    void verticalMarkerJumpsFromRowToRowUpTo100MeV() {
        Form2& f = Chart();
        const int k = 20;
        QVERIFY(Module1::Energy[k + 1] <= 100.0);
        const double mid = (RowX(k) + RowX(k + 1)) / 2;
        Move(Single(mid - 0.01), 6.0f);
        QCOMPARE(Picked(), k - 1);
        QCOMPARE(f.Line1->X1(), Single(RowX(k)));
        QCOMPARE(f.Line2->Y1(), 6.0f);
        Move(Single(mid + 0.01), 6.5f);
        QCOMPARE(Picked(), k);
        QCOMPARE(f.Line1->X1(), Single(RowX(k + 1)));
        QCOMPARE(f.Line2->Y1(), 6.5f);
        // Still over the same row: the row is handed over again and the marker stays on it.
        Move(Single(mid + 0.03), 7.0f);
        QCOMPARE(picked_.size(), std::size_t{3});
        QCOMPARE(Picked(), k);
        QCOMPARE(f.Line1->X1(), Single(RowX(k + 1)));
        QCOMPARE(f.Line1->X2(), Single(RowX(k + 1)));

        // Above 100 MeV the vertical marker follows the cursor.
        Move(12.5f, 7.0f);
        QCOMPARE(f.Line1->X1(), 12.5f);
        Move(12.52f, 7.0f);
        QCOMPARE(f.Line1->X1(), 12.52f);
    }

    void realMouseMovesReachTheReadout() {
        Form2& f = Chart();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect inner = f.Picture1->InnerRect();
        // The centre of the canvas is inside the area; its top-left corner is not.
        QTest::mouseMove(f.Picture1, inner.center());
        QTRY_COMPARE(picked_.size(), std::size_t{1});
        QCOMPARE(f.Picture1->cursor().shape(), Qt::CrossCursor);
        const QPointF user = f.Picture1->ToUser(QPointF(inner.center() - inner.topLeft()));
        QCOMPARE(f.Line2->Y1(), Single(user.y()));
        QTest::mouseMove(f.Picture1, inner.topLeft() + QPoint(3, 3));
        QTRY_VERIFY(!f.Line2->Visible());
        QCOMPARE(f.Picture1->MousePointer(), 0);
        QCOMPARE(picked_.size(), std::size_t{1});
    }
};

QTEST_MAIN(ChartReadoutTest)
#include "chart_readout_test.moc"
