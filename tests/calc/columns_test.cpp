// Every column at any energy and the energy for a range, against the window's lookup and against
// a numerical integration of the table's 1/S.
#include "calc/columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "calc/energy_for_range.h"
#include "calc/internal/table_caches.h"
#include "data/lookup.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {

using internal::TableCaches;

namespace {

using testing::Built;
using testing::SampleTables;

std::string Shortest(double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The integral of 1/S from a to b, S the total stopping power as the window's lookup gives it,
// by Simpson's rule over ln E with n steps.
double IntegralOfInverseS(const Table& t, double a, double b, int n = 64) {
    const auto s = [&](double e) {
        const LookupResult r = LookupStoppingPower(t.rows(), Shortest(e));
        return r.InRange ? r.TotalPower : std::nan("");
    };
    const double la = std::log(a), lb = std::log(b), h = (lb - la) / n;
    double sum = 0;
    for (int k = 0; k <= n; ++k) {
        const double e = std::exp(la + k * h);
        const double f = e / s(std::clamp(e, a, b));
        sum += f * (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
    }
    return sum * h / 3;
}

TEST(Columns, TotalStoppingIsTheWindowLookupBitForBit) {
    std::mt19937_64 random(20261222);
    for (const char* name : SampleTables) {
        const Table& t = Built(name);
        std::uniform_real_distribution<double> logE(std::log(t.MinEnergy()),
                                                    std::log(t.MaxEnergy()));
        for (int k = 0; k < 10000; ++k) {
            // every row energy and the doubles either side of it, then random energies
            const auto row = [&](int n) { return t.rows().Energy[n % TableRows + 1]; };
            const double e =
                k < TableRows       ? row(k)
                : k < 2 * TableRows ? std::max(t.MinEnergy(), std::nextafter(row(k), 0.0))
                : k < 3 * TableRows ? std::min(t.MaxEnergy(), std::nextafter(row(k), 1e300))
                                    : std::min(t.MaxEnergy(), std::exp(logE(random)));
            const LookupResult window = LookupStoppingPower(t.rows(), Shortest(e));
            ASSERT_TRUE(window.InRange) << e;
            ASSERT_EQ(window.EnteredEnergy, e);
            const Result<Columns> c = ColumnsAt(t, e);
            ASSERT_TRUE(c) << c.error();
            ASSERT_EQ(c->total, window.TotalPower) << name << " at " << Shortest(e) << " MeV";
            ASSERT_EQ(StoppingPowerAt(t, 3, e), c->total);
            ASSERT_EQ(StoppingPowerAt(t, 1, e), c->electronic);
        }
    }
}

TEST(Columns, RowsAreTheTableAndEnergiesOutsideAreRefused) {
    // At a row's own energy every column is the row's value to the last bit (the line through
    // the logarithms alone would be an ulp or so off: 430.60000000000014 for water's 430.6).
    for (const char* name : SampleTables) {
        const Table& u = Built(name);
        const MaterialTableData& rows = u.rows();
        for (int i = 1; i <= TableRows; ++i) {
            const double e = rows.Energy[i];
            const Result<Columns> c = ColumnsAt(u, e);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->electronic, rows.StoppingPower[Power::Electronic][i])
                << name << " row " << i;
            EXPECT_EQ(c->nuclear, rows.StoppingPower[Power::Nuclear][i]) << name << " row " << i;
            EXPECT_EQ(c->total, rows.StoppingPower[Power::Total][i]) << name << " row " << i;
            EXPECT_EQ(c->csda, rows.Range[Ranges::Csda][i]) << name << " row " << i;
            EXPECT_EQ(c->projected, rows.Range[Ranges::Projected][i]) << name << " row " << i;
            EXPECT_EQ(c->detour, rows.Range[Ranges::Projected][i] / rows.Range[Ranges::Csda][i]);
            EXPECT_EQ(RangeAt(u, e, false), rows.Range[Ranges::Csda][i]);
            EXPECT_EQ(RangeAt(u, e, true), rows.Range[Ranges::Projected][i]);
            EXPECT_EQ(StoppingPowerAt(u, 2, e), rows.StoppingPower[Power::Nuclear][i]);
        }
    }
    const Table& t = Built("qec/Water, liquid.qec");
    for (double e : {0.0, 0.000999, 1000.0001, 5000.0, -1.0, std::nan(""), HUGE_VAL}) {
        const Result<Columns> c = ColumnsAt(t, e);
        EXPECT_FALSE(c) << e;
        EXPECT_NE(c.error().find("outside the table of WATER, LIQUID"), std::string::npos)
            << c.error();
        EXPECT_NE(c.error().find("(0.001 to 1000 MeV)"), std::string::npos) << c.error();
    }
}

// A refused energy is shown with the figures that put it outside the table, so a value just past
// an end never reads as the end itself; the other numbers as "%g" shows them.
TEST(Columns, ARefusedEnergyShowsTheFiguresThatPutItOutside) {
    const Table& t = Built("qec/Water, liquid.qec");
    const std::pair<double, const char*> cases[] = {
        {1000.0001, "1000.0001 MeV is outside"},
        {1000.0000000001, "1000.0000000001 MeV is outside"},
        {0.00099999999, "0.00099999999 MeV is outside"},
        {0.000999, "0.000999 MeV is outside"},
        {5000, "5000 MeV is outside"},
        {1e300, "1e+300 MeV is outside"},
        {-1, "-1 MeV is outside"},
        {HUGE_VAL, "inf MeV is outside"},
    };
    for (const auto& [e, shown] : cases) {
        const Result<Columns> c = ColumnsAt(t, e);
        ASSERT_FALSE(c) << e;
        EXPECT_EQ(c.error().rfind(shown, 0), 0u) << c.error();
    }
    // The range refused for the energy for a range, likewise.
    const double beyond = t.MaxRange() * (1 + 1e-9);
    const Result<double> e = EnergyForRange(t, beyond);
    ASSERT_FALSE(e);
    EXPECT_GT(std::strtod(e.error().c_str(), nullptr), t.MaxRange()) << e.error();
}

// The range between rows against R(i-1) plus the integral of the interpolated 1/S from row i-1:
// the method meets the rows exactly and follows 1/S between them, so it differs from that
// reference only by the share of the table's own mismatch between its range step and the
// integral over the step (4-digit rounding, the model's finer integration).
TEST(Columns, RangesFollowTheIntegralOfTheInterpolatedInverseStopping) {
    for (const char* name : SampleTables) {
        const Table& t = Built(name);
        const auto& rows = t.rows();
        double worstMethod = 0, worstLogLog = 0, worstStep = 0;
        for (int i = 2; i <= TableRows; ++i) {
            const double a = rows.Energy[i - 1], b = rows.Energy[i];
            const double step = IntegralOfInverseS(t, a, b);
            const double tableStep = rows.Range[Ranges::Csda][i] - rows.Range[Ranges::Csda][i - 1];
            worstStep =
                std::max(worstStep, std::abs(step - tableStep) / rows.Range[Ranges::Csda][i]);
            for (double u : {0.1, 0.25, 0.5, 0.75, 0.9}) {
                const double e = a * std::pow(b / a, u);
                const double reference =
                    rows.Range[Ranges::Csda][i - 1] + IntegralOfInverseS(t, a, e);
                const double method = RangeAt(t, e);
                const double loglog =
                    rows.Range[Ranges::Csda][i - 1] *
                    std::pow(rows.Range[Ranges::Csda][i] / rows.Range[Ranges::Csda][i - 1], u);
                worstMethod = std::max(worstMethod, std::abs(method - reference) / reference);
                worstLogLog = std::max(worstLogLog, std::abs(loglog - reference) / reference);
                // the range between rows stays between the rows' ranges
                ASSERT_GT(method, rows.Range[Ranges::Csda][i - 1]);
                ASSERT_LT(method, rows.Range[Ranges::Csda][i]);
            }
        }
        std::printf("%-24s method %.2e  log-log of R %.2e  table step vs integral %.2e\n", name,
                    worstMethod, worstLogLog, worstStep);
        // The method is never further from the reference than the table's own step mismatch.
        EXPECT_LE(worstMethod, worstStep * 1.0001 + 1e-12) << name;
        EXPECT_LT(worstMethod, 2e-3) << name;
    }
}

// A table whose total stopping grows as the energy itself below row 61 (the interval exponent
// 1 - k is then exactly 0) and as E^1.0005 above (|1 - k| = 5e-4): the range between rows and its
// inverse against the closed-form integral of 1/S, which no bundled table can check there.
TEST(EnergyForRange, NearlyLinearStoppingAgainstTheClosedFormIntegral) {
    constexpr int knee = 61;
    constexpr double delta = 5e-4;
    TableValue v;
    v.title = "LINEAR STOPPING";
    MaterialTableData& rows = v.rows;
    const double lnFirst = std::log(1e-3), step = std::log(1e6) / (TableRows - 1);
    for (int i = 1; i <= TableRows; ++i) rows.Energy[i] = std::exp(lnFirst + (i - 1) * step);
    const double eFirst = rows.Energy[1], eKnee = rows.Energy[knee];
    const double rFirst = 2e-6;  // g/cm2
    const auto closedForm = [&](double e) {
        if (e <= eKnee) return rFirst + std::log(e / eFirst);
        return rFirst + std::log(eKnee / eFirst) + (1 - std::pow(e / eKnee, -delta)) / delta;
    };
    for (int i = 1; i <= TableRows; ++i) {
        const double e = rows.Energy[i];
        const double s = i <= knee ? e : eKnee * std::pow(e / eKnee, 1 + delta);
        rows.StoppingPower[Power::Electronic][i] = rows.StoppingPower[Power::Total][i] = s;
        rows.StoppingPower[Power::Nuclear][i] = 1e-3 * s;
        rows.Range[Ranges::Csda][i] = closedForm(e);
        rows.Range[Ranges::Projected][i] = 0.9 * rows.Range[Ranges::Csda][i];
    }
    const Result<Table> table = Table::FromValue(v, "linear.qec");
    ASSERT_TRUE(table) << table.error();
    const Table& t = *table;
    // the exact branch is the one taken below the knee
    ASSERT_EQ(TableCaches::oneMinusK(t, knee), 0.0);
    ASSERT_NEAR(TableCaches::oneMinusK(t, knee + 1), -delta, 1e-9);
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> logE(std::log(eFirst), std::log(rows.Energy[TableRows]));
    double worstRange = 0, worstEnergy = 0;
    for (int k = 0; k < 20000; ++k) {
        const double e = std::clamp(std::exp(logE(random)), eFirst, t.MaxEnergy());
        const double r = closedForm(e);
        worstRange = std::max(worstRange, std::abs(RangeAt(t, e) - r) / r);
        const Result<double> back = EnergyForRange(t, r);
        ASSERT_TRUE(back) << back.error();
        worstEnergy = std::max(worstEnergy, std::abs(*back - e) / e);
    }
    EXPECT_LE(worstRange, 1e-12);
    EXPECT_LE(worstEnergy, 1e-10);
}

TEST(EnergyForRange, RoundTripIsExactTo1e12) {
    std::mt19937_64 random(7);
    for (const char* name : SampleTables) {
        const Table& t = Built(name);
        for (bool projected : {false, true}) {
            const double lo = t.MinRange(projected), hi = t.MaxRange(projected);
            std::uniform_real_distribution<double> logR(std::log(lo), std::log(hi));
            double worst = 0;
            for (int k = 0; k < 20000; ++k) {
                double r = k < TableRows ? t.rows().Range[projected ? 2 : 1][k + 1]
                                         : std::clamp(std::exp(logR(random)), lo, hi);
                if (k == TableRows) r = std::nextafter(lo, hi);
                if (k == TableRows + 1) r = std::nextafter(hi, lo);
                const Result<double> e = EnergyForRange(t, r, projected);
                ASSERT_TRUE(e) << e.error();
                ASSERT_GE(*e, t.MinEnergy());
                ASSERT_LE(*e, t.MaxEnergy());
                worst = std::max(worst, std::abs(RangeAt(t, *e, projected) - r) / r);
            }
            EXPECT_LE(worst, 1e-12) << name << (projected ? " projected" : " CSDA");
        }
    }
}

TEST(EnergyForRange, RangesOutsideAreRefusedWithTheTableSpan) {
    const Table& t = Built("qe/79-Au.qe");
    // A projected range between the last projected and the last CSDA range (gold: 75.3 g/cm2)
    // lies beyond the projected column although the CSDA column still holds it.
    const double betweenLastRanges = 0.5 * (t.MaxRange(true) + t.MaxRange(false));
    ASSERT_LT(t.MaxRange(true), t.MaxRange(false));
    const struct {
        double r;
        bool projected;
    } cases[] = {
        {0.0, false},
        {t.MinRange() * 0.999, false},
        {t.MaxRange() * 1.001, false},
        {-1.0, false},
        {std::nan(""), false},
        {betweenLastRanges, true},
        {t.MinRange(true) * 0.999, true},
        {std::nan(""), true},
    };
    for (const auto& c : cases) {
        const Result<double> e = EnergyForRange(t, c.r, c.projected);
        EXPECT_FALSE(e) << c.r << (c.projected ? " projected" : " CSDA");
        const std::string span = c.projected ? "projected" : "CSDA";
        EXPECT_NE(e.error().find("outside the " + span + " ranges of GOLD"), std::string::npos)
            << e.error();
    }
    // the inverse below Range(1) is the power law through the first two rows
    const auto& rows = t.rows();
    const double p = std::log(rows.Range[Ranges::Csda][2] / rows.Range[Ranges::Csda][1]) /
                     std::log(rows.Energy[2] / rows.Energy[1]);
    const double e = rows.Energy[1] / 2;
    EXPECT_NEAR(RangeAt(t, e), rows.Range[Ranges::Csda][1] * std::pow(0.5, p), 1e-15);
    EXPECT_NEAR(EnergyForRangeUnchecked(t, RangeAt(t, e)), e, 1e-15);
}

}  // namespace
}  // namespace alpharange::calc
