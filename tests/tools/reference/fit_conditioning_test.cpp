// The fitted parameters are determined by their data: every stored curve's parameters lie inside
// their bounds and its designs are well conditioned, and a refit from the published tables lands
// inside the bounds and on the stored parameters.
#include <gtest/gtest.h>

#include <vector>

#include "physics/energy_grid.h"
#include "physics/fitted_parameters.h"
#include "physics/material_catalogue.h"
#include "physics/table_model.h"
#include "tests/physics/reference_dir.h"
#include "tools/reference/curve_fit.h"
#include "tools/reference/reference_tables.h"

using namespace alpharange;
using namespace alpharange::physics;

namespace {

// A condition number this small means no combination of parameters is left undetermined.
constexpr double kWellConditioned = 100;

std::vector<double> GridEnergies() { return {EnergyGrid().begin(), EnergyGrid().end()}; }

void ExpectDetermined(const Material& m, const ElectronicParameters& p, const std::string& name) {
    const auto bound = tools::ParameterAtBound(p);
    EXPECT_FALSE(bound.has_value()) << name << ": " << bound.value_or("");
    const MaterialTableData rows = ComputeTable(m, ParameterSource::OwnFitWhereAvailable);
    std::vector<double> stopping(rows.StoppingPower[Power::Electronic].begin() + 1,
                                 rows.StoppingPower[Power::Electronic].end());
    EXPECT_LT(tools::LowDesignCondition(GridEnergies(), p), kWellConditioned) << name;
    EXPECT_LT(tools::ResidualDesignCondition(m, GridEnergies(), stopping, p), kWellConditioned)
        << name;
}

}  // namespace

TEST(FittedParameters, EveryStoredCurveIsDeterminedByItsData) {
    ASSERT_EQ(MaterialFits().size(), MaterialCatalogue().size());
    for (const auto& f : MaterialFits()) {
        ExpectDetermined(*FindCatalogueMaterial(f.key), f.electronic, std::string(f.key));
    }
    for (const auto& e : ElementFits()) {
        const auto bound = tools::ParameterAtBound(e.electronic);
        EXPECT_FALSE(bound.has_value()) << "element " << e.z << ": " << bound.value_or("");
        EXPECT_LT(tools::LowDesignCondition(GridEnergies(), e.electronic), kWellConditioned)
            << "element " << e.z;
    }
}

TEST(FittedParameters, ARefitStaysInsideItsBoundsAndReproducesTheStoredCurve) {
    const std::string dir = ReferenceDirOrEmpty();
    if (dir.empty()) GTEST_SKIP() << "published tables not found at " << ALPHARANGE_REFERENCE_DIR;
    // the hardest curves: a long join, two-humped low-energy stopping, heavy elements
    for (const char* key : {"water_liquid", "tungsten", "uranium", "cesium_iodide",
                            "polyvinyl_chloride", "aluminum_oxide", "carbon_dioxide"}) {
        const Material& m = *FindCatalogueMaterial(key);
        const auto table = tools::ReadReferenceTable(dir, key);
        ASSERT_EQ(table.error, "");
        const tools::CurveFit fit = tools::FitCurve(m, tools::ElectronicPoints(table.rows),
                                                    table.rows.Range[Ranges::Csda][1]);
        ASSERT_TRUE(fit.ok) << key;
        const auto bound = tools::ParameterAtBound(fit.p);
        EXPECT_FALSE(bound.has_value()) << key << ": " << bound.value_or("");
        EXPECT_LT(fit.lowCondition, kWellConditioned) << key;
        EXPECT_LT(fit.residualCondition, kWellConditioned) << key;
        const ElectronicParameters& stored = FindMaterialFit(key)->electronic;
        EXPECT_EQ(fit.p.lowTerms, stored.lowTerms) << key;
        EXPECT_EQ(fit.p.residualTerms, stored.residualTerms) << key;
        EXPECT_DOUBLE_EQ(fit.p.lowEnd, stored.lowEnd) << key;
        EXPECT_DOUBLE_EQ(fit.p.betheStart, stored.betheStart) << key;
        for (int k = 0; k < stored.lowTerms; ++k) {
            EXPECT_NEAR(fit.p.low[k], stored.low[k], 1e-8 * (1 + std::abs(stored.low[k]))) << key;
        }
        for (int k = 0; k < stored.residualTerms; ++k) {
            EXPECT_NEAR(fit.p.residual[k], stored.residual[k], 1e-8) << key;
        }
    }
}
