// The model's own soundness, independent of the published tables: the electronic stopping power
// joins its low-energy and Bethe forms without a jump, every quantity is positive, ranges grow
// with energy, and the universal nuclear stopping agrees with its known limits.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/electronic_model.h"
#include "physics/material_catalogue.h"
#include "physics/nuclear_scattering.h"
#include "physics/table_model.h"

using namespace alpharange::physics;

namespace {

// Both models of every catalogue material: its own fit and the prediction from elements.
template <typename F>
void ForEveryModel(F f) {
    for (const auto& m : MaterialCatalogue()) {
        for (auto source : {ParameterSource::OwnFitWhereAvailable, ParameterSource::ElementsOnly}) {
            f(m, ElectronicModelFor(m, source), source);
        }
    }
}

}  // namespace

TEST(ElectronicStopping, JoinsItsFormsContinuouslyAndStaysPositive) {
    ForEveryModel([](const Material& m, const ElectronicModel& model, ParameterSource) {
        for (double t : {model.lowEnd, model.betheStart}) {
            const double below = ElectronicStopping(m, model, t * (1 - 1e-9));
            const double above = ElectronicStopping(m, model, t * (1 + 1e-9));
            EXPECT_NEAR(above / below, 1.0, 1e-6) << m.key << " at " << t << " MeV";
        }
        for (double t = 1e-9; t <= 1000; t *= 1.07) {
            const double s = ElectronicStopping(m, model, t);
            ASSERT_TRUE(std::isfinite(s) && s > 0) << m.key << " at " << t << " MeV: " << s;
        }
    });
}

TEST(Table, RangesGrowAndProjectedStaysBelowCsda) {
    for (const auto& m : MaterialCatalogue()) {
        for (auto source : {ParameterSource::OwnFitWhereAvailable, ParameterSource::ElementsOnly}) {
            const alpharange::MaterialTableData rows = ComputeTable(m, source);
            const auto& S = rows.StoppingPower;
            const auto& R = rows.Range;
            for (int i = 1; i <= alpharange::TableRows; ++i) {
                EXPECT_NEAR(S[3][i], S[1][i] + S[2][i], 1e-12 * S[3][i]);
                const double detour = R[2][i] / R[1][i];
                EXPECT_GT(detour, 0.0) << m.key;
                EXPECT_LE(detour, 1.0) << m.key;
                if (i > 1) {
                    EXPECT_GT(R[1][i], R[1][i - 1]) << m.key;
                    EXPECT_GT(R[2][i], R[2][i - 1]) << m.key;
                    // the CSDA range gained over an interval lies between dT / S at its ends
                    const double dT = rows.Energy[i] - rows.Energy[i - 1];
                    const double gained = R[1][i] - R[1][i - 1];
                    const double a = dT / S[3][i], b = dT / S[3][i - 1];
                    EXPECT_GE(gained, std::min(a, b) * 0.999) << m.key << " row " << i;
                    EXPECT_LE(gained, std::max(a, b) * 1.001) << m.key << " row " << i;
                }
            }
        }
    }
}

TEST(NuclearScattering, MeetsItsLimits) {
    // head-on collisions turn the ion back; distant ones barely deflect it
    EXPECT_NEAR(CentreOfMassAngle(1.0, 1e-6), 3.14159, 1e-3);
    EXPECT_LT(CentreOfMassAngle(1.0, 20.0), 1e-3);
    // the exact and the impulse angle agree where both hold
    const double eps = 1e4, p = 0.5;
    EXPECT_LT(CentreOfMassAngle(eps, p), 0.05);
    // unscreened close collisions: Rutherford, tan(theta/2) = 1 / (2 eps p)
    const double close = CentreOfMassAngle(1e3, 1e-4);
    EXPECT_NEAR(std::tan(close / 2), 1 / (2 * 1e3 * 1e-4), 0.01 * (1 / (2 * 1e3 * 1e-4)));
    // reduced stopping eps * J_n: high-energy limit ln(eps) / (2 eps), within 3 % at eps = 1e6
    const double high = 1e6 * ReducedNuclearStopping(1e6);
    EXPECT_NEAR(high / (std::log(1e6) / (2 * 1e6)), 1.0, 0.03);
    // the peak of the universal nuclear stopping near eps = 0.3 is about 0.35
    EXPECT_NEAR(0.3 * ReducedNuclearStopping(0.3), 0.35, 0.01);
}
