// Tables the calculations accept although their values are near the ends of double precision:
// every calculation gives finite numbers or refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "calc/internal/table_caches.h"
#include "calc/layer_range.h"
#include "calc/straggling.h"
#include "tests/calc/built_tables.h"

namespace {

using namespace alpharange;
using alpharange::calc::testing::Built;

// Water with row's total stopping power set to stopping (MeV cm2/g).
calc::Table WaterWithStopping(int row, double stopping) {
    TableValue value = Built("qec/Water, liquid.qec").value();
    value.rows.StoppingPower[Power::Total][static_cast<std::size_t>(row)] = stopping;
    calc::Result<calc::Table> t = calc::Table::FromValue(std::move(value), "spike.qec");
    EXPECT_TRUE(t) << t.error();
    return std::move(t).value();
}

// The range of every row and between rows gives back an energy between those rows, however
// steep the stopping power is there.
TEST(ExtremeTable, EnergyForRangeStaysBetweenTheRows) {
    for (const double spike : {1e300, 1e307, 1e-300}) {
        const calc::Table t = WaterWithStopping(2, spike);
        const auto& e = t.rows().Energy;
        const auto& r = t.rows().Range[Ranges::Csda];
        for (std::size_t i = 2; i <= static_cast<std::size_t>(TableRows); ++i) {
            for (const double w : {0.0, 0.25, 0.5, 1.0}) {
                const double range = r[i - 1] + w * (r[i] - r[i - 1]);
                const calc::Result<double> energy = calc::EnergyForRange(t, range);
                ASSERT_TRUE(energy) << energy.error();
                // a row's own range may fall to the interval below it: an ulp or so either way
                EXPECT_GE(*energy, e[i - 1] * (1 - 1e-12)) << spike << " row " << i << " w " << w;
                EXPECT_LE(*energy, e[i] * (1 + 1e-12)) << spike << " row " << i << " w " << w;
            }
        }
    }
}

// The same for the range layers take (Range(1) plus the integral of 1/S): its inverse is finite,
// and between the rows of the interval however steep the stopping power rises there.
TEST(ExtremeTable, LayerRangeInverseStaysBetweenTheRows) {
    for (const double spike : {1e300, 1e307, 1e-300}) {
        const calc::Table t = WaterWithStopping(2, spike);
        const auto& e = t.rows().Energy;
        const auto& r = calc::internal::TableCaches::integratedRange(t);
        for (std::size_t i = 2; i <= static_cast<std::size_t>(TableRows); ++i) {
            for (const double w : {0.0, 0.25, 0.5, 1.0}) {
                const double range = r[i - 1] + w * (r[i] - r[i - 1]);
                const double energy = calc::EnergyForLayerRange(t, range);
                ASSERT_TRUE(std::isfinite(energy)) << spike << " row " << i << " w " << w;
                // a tiny stopping power makes the ranges of the rows above it equal to rounding,
                // and then the energy may lie in any of those rows' intervals
                if (spike < 1) continue;
                EXPECT_GE(energy, e[i - 1] * (1 - 1e-12)) << spike << " row " << i << " w " << w;
                EXPECT_LE(energy, e[i] * (1 + 1e-12)) << spike << " row " << i << " w " << w;
            }
        }
    }
}

// Straggling goes as S^2 times integrals of 1/S^3: a table whose stopping power leaves
// 1e-50 to 1e50 has no finite straggling, and is refused rather than given NaN.
TEST(ExtremeTable, StragglingRefusedWhereItsVariancesCannotBeFinite) {
    const std::vector<physics::Constituent> water = {{1, 0.111894}, {8, 0.888106}};
    const calc::Table spike = WaterWithStopping(98, 1.565e302);
    const calc::Result<calc::Straggling> s = calc::Straggling::Build(spike, water);
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("line 108 is outside 1e-50 to 1e50"), std::string::npos) << s.error();
    const calc::Result<calc::Straggling> plain =
        calc::Straggling::Build(Built("qec/Water, liquid.qec"), water);
    ASSERT_TRUE(plain) << plain.error();
}

// A spike in the stopping power (one row 1e8 times its neighbours) makes the integrand of the
// variances jump: the interpolation between its nodes still never falls, so no variance comes
// out below 0.
TEST(ExtremeTable, VariancesAtLeastZeroAcrossASpike) {
    const std::vector<physics::Constituent> water = {{1, 0.111894}, {8, 0.888106}};
    const double at40 = Built("qec/Water, liquid.qec").rows().StoppingPower[Power::Total][40];
    const calc::Table spike = WaterWithStopping(40, at40 * 1e8);
    const calc::Result<calc::Straggling> s = calc::Straggling::Build(spike, water);
    ASSERT_TRUE(s) << s.error();
    const auto& e = spike.rows().Energy;
    double previous = e[30];
    for (double x = e[30]; x <= e[50]; x *= 1.003) {
        EXPECT_GE(s->ExitVarianceMeV2(x, 0, previous), 0) << previous << " to " << x << " MeV";
        EXPECT_GE(s->RangeVarianceG2PerCm4(x), 0) << x << " MeV";
        previous = x;
    }
}

}  // namespace
