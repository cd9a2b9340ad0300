// A layer's energy loss against the stopping power `at` gives: as the layer thins, the loss tends
// to S(E) rho t wherever E lies between two rows, while the range the layers use stays close to the
// table's own CSDA ranges at the rows.
#include "calc/layer_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/stack.h"
#include "tests/calc/built_tables.h"

namespace alpharange::calc {
namespace {

using testing::Built;

// Every table the build writes, as paths relative to its folder.
std::vector<std::string> AllBuiltTables() {
    std::vector<std::string> out;
    for (const char* folder : {"qe", "qec"}) {
        for (const auto& entry : std::filesystem::directory_iterator(testing::BuiltTable(folder))) {
            out.push_back(std::string(folder) + "/" + entry.path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LayerRange, AThinLayerTakesTheStoppingPowerTimesItsThickness) {
    const std::vector<std::string> tables = AllBuiltTables();
    ASSERT_EQ(tables.size(), 74u);
    double worst = 0;
    std::string where;
    for (const std::string& name : tables) {
        const Table& t = Built(name);
        const auto& energy = t.rows().Energy;
        for (int i = 2; i <= TableRows; ++i) {
            // at a row, just above the row before, and at three places in between
            for (double f : {0.0, 1e-9, 0.25, 0.5, 0.9, 1.0}) {
                const double e = energy[i - 1] * std::pow(energy[i] / energy[i - 1], f);
                const double s = StoppingPowerAt(t, 3, e);
                const double thickness = 1e-6 * e / s;  // a millionth of the energy taken
                // at Energy(1) any layer stops the ion
                if (LayerRangeAt(t, e) - thickness < t.MinRange()) continue;
                const LayerResult r = PassLayer(Layer{&t, thickness}, e);
                ASSERT_FALSE(r.stopped) << name << " at " << e << " MeV";
                const double deviation = std::abs(r.deposited / (s * thickness) - 1);
                if (deviation > worst) {
                    worst = deviation;
                    where = name + " at " + std::to_string(e) + " MeV";
                }
            }
        }
    }
    EXPECT_LT(worst, 1e-3) << where;
    std::printf("thin layers: largest deviation of the loss from S rho t %.2g (%s)\n", worst,
                where.c_str());
}

TEST(LayerRange, StaysCloseToTheTablesRangesAndInvertsExactly) {
    double worst = 0;
    std::string where;
    for (const std::string& name : AllBuiltTables()) {
        const Table& t = Built(name);
        const MaterialTableData& rows = t.rows();
        for (int i = 1; i <= TableRows; ++i) {
            const double deviation =
                std::abs(LayerRangeAt(t, rows.Energy[i]) / rows.Range[Ranges::Csda][i] - 1);
            if (deviation > worst) {
                worst = deviation;
                where = name + " at " + std::to_string(rows.Energy[i]) + " MeV";
            }
        }
        for (double e = t.MinEnergy(); e <= t.MaxEnergy(); e *= 1.37) {
            EXPECT_NEAR(EnergyForLayerRange(t, LayerRangeAt(t, e)) / e, 1, 1e-12)
                << name << " " << e;
        }
        // continuous at the rows, and rising
        for (int i = 2; i < TableRows; ++i) {
            const double below = LayerRangeAt(t, rows.Energy[i] * (1 - 1e-12));
            const double above = LayerRangeAt(t, rows.Energy[i] * (1 + 1e-12));
            EXPECT_NEAR(above / below, 1, 1e-9) << name << " row " << i;
            EXPECT_GT(LayerRangeAt(t, rows.Energy[i + 1]), LayerRangeAt(t, rows.Energy[i]));
        }
    }
    EXPECT_LT(worst, 1.5e-3) << where;
    std::printf(
        "layer range: largest deviation from the table's CSDA range at a row %.3f %% (%s)\n",
        100 * worst, where.c_str());
}

// Stopping powers so small that each interval's range is finite but their sum is not: refused,
// naming the row, rather than giving layers an infinite range.
TEST(LayerRange, ATableWhoseRangeOverflowsIsRefused) {
    TableValue value = Built("qec/Water, liquid.qec").value();
    for (int i = 1; i <= TableRows; ++i)
        value.rows.StoppingPower[Power::Total][i] = value.rows.Energy[i] * 1e-308;  // E / S = 1e308
    const Result<Table> t = Table::FromValue(value, "tiny.qec");
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().find("the range up to this row is not finite"), std::string::npos)
        << t.error();
}

}  // namespace
}  // namespace alpharange::calc
