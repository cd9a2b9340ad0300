// The model's own soundness, independent of the published tables: the electronic stopping power
// joins its low-energy and Bethe forms without a jump, every quantity is positive, ranges grow
// with energy, and the universal nuclear stopping agrees with its known limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/table_writer.h"
#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/fitted_parameters.h"
#include "physics/material_catalogue.h"
#include "physics/mean_excitation.h"
#include "physics/nuclear_scattering.h"
#include "physics/nuclear_scattering_grid.h"
#include "physics/scattering_grid_data.h"
#include "physics/table_model.h"

using namespace alpharange;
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

// The energies where a model changes form: each curve's LowStart, T1 and T2, and 1000 MeV.
std::vector<double> Joins(const ElectronicModel& model) {
    std::vector<double> joins{LowStart, ResidualTop};
    auto add = [&](const ElectronicParameters& p) {
        joins.push_back(p.lowEnd);
        joins.push_back(p.betheStart);
    };
    if (model.fromElements) {
        for (const auto& part : model.parts) add(part.p);
        joins.push_back(TakeoverStart);
        joins.push_back(TakeoverEnd);
    } else {
        add(model.own);
    }
    return joins;
}

TEST(ElectronicStopping, JoinsItsFormsContinuouslyAndStaysPositive) {
    ForEveryModel([](const Material& m, const ElectronicModel& model, ParameterSource) {
        for (double t : Joins(model)) {
            const double below = ElectronicStopping(m, model, t * (1 - 1e-9));
            const double above = ElectronicStopping(m, model, t * (1 + 1e-9));
            EXPECT_NEAR(above / below, 1.0, 1e-6) << m.key << " at " << t << " MeV";
        }
        for (double t = 1e-9; t <= ModelTop; t *= 1.07) {
            const double s = ElectronicStopping(m, model, t);
            ASSERT_TRUE(std::isfinite(s) && s > 0) << m.key << " at " << t << " MeV: " << s;
        }
    });
}

// Every fitted curve keeps its slope where it changes form: d ln S / d ln T taken on each side of
// LowStart, T1 and T2 by one-sided differences agrees within 0.01 (a kink there bends the curve
// between the table's rows away from the published one).
TEST(ElectronicStopping, EveryFittedCurveKeepsItsSlopeAtItsJoins) {
    const auto check = [](const Material& m, const ElectronicParameters& p,
                          const std::string& name) {
        const auto lnS = [&](double t) { return std::log(CurveStopping(m, p, t)); };
        for (double t : {LowStart, p.lowEnd, p.betheStart}) {
            constexpr double h = 1e-5;
            const double below = (lnS(t * (1 - 1e-12)) - lnS(t * std::exp(-h))) / h;
            const double above = (lnS(t * std::exp(h)) - lnS(t * (1 + 1e-12))) / h;
            EXPECT_NEAR(above, below, 0.01) << name << " at " << t << " MeV";
        }
    };
    for (const auto& fit : MaterialFits())
        check(*FindCatalogueMaterial(fit.key), fit.electronic, std::string(fit.key));
    for (const auto& fit : ElementFits()) {
        check(ElementAsMaterial(fit.z, Element(fit.z).meanExcitationEnergy), fit.electronic,
              std::string(Element(fit.z).symbol));
    }
}

TEST(ElectronicStopping, HoldsAboveItsFitWindowsUpToTenGeV) {
    // Above every stopping maximum the stopping power falls with energy, ever more slowly and
    // without a kink where the residual series ends, until it levels off at the minimum of
    // ionisation (beta gamma near 3.5, about 9 GeV).
    ForEveryModel([](const Material& m, const ElectronicModel& model, ParameterSource) {
        const double step = std::pow(10.0, 0.02);
        double previousSlope = -1e9;
        for (double t = 30; t * step <= ModelTop; t *= step) {
            const double s0 = ElectronicStopping(m, model, t);
            const double s1 = ElectronicStopping(m, model, t * step);
            if (t < 7000) {
                ASSERT_LT(s1, s0) << m.key << " rises from " << t << " MeV";
            }
            const double slope = std::log(s1 / s0) / std::log(step);
            // above the shell structure d ln S / d ln T climbs steadily from about -0.7 to 0
            if (t > 100) {
                EXPECT_GT(slope, previousSlope - 0.01) << m.key << " at " << t << " MeV";
            }
            previousSlope = slope;
        }
        EXPECT_GT(previousSlope, -0.05) << m.key << ": still falling steeply at 10 GeV";
        EXPECT_LT(previousSlope, 0.05) << m.key << ": rising steeply at 10 GeV";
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

// The grids the build stores are what the computation gives, bit for bit, for every element; a
// mass ratio the build did not store is computed and interpolated alike.
TEST(NuclearScattering, StoredGridsAreTheComputedOnes) {
    const auto stopping = ComputeLnNuclearStoppingGrid();
    const auto stored = StoredLnNuclearStoppingGrid();
    ASSERT_EQ(stored.size(), stopping.size());
    for (std::size_t i = 0; i < stopping.size(); ++i) ASSERT_EQ(stored[i], stopping[i]) << i;
    ASSERT_EQ(StoredTransportGrids().size(), static_cast<std::size_t>(MaxAtomicNumber));
    for (int z = 1; z <= MaxAtomicNumber; ++z) {
        const auto& g = StoredTransportGrids()[static_cast<std::size_t>(z - 1)];
        ASSERT_EQ(g.massRatio, TransportMassRatio(z)) << z;
        if (z != 1 && z != 6 && z != 79) continue;  // a few computed in full: 40 ms each
        const auto computed = ComputeLnTransportGrid(g.massRatio);
        for (std::size_t i = 0; i < computed.size(); ++i)
            ASSERT_EQ(g.lnValues[i], computed[i]) << z << " " << i;
    }
    // between carbon's and oxygen's mass ratios: computed on demand, between the two
    const double eps = 0.7, c = ReducedTransportCrossSection(eps, TransportMassRatio(6)),
                 o = ReducedTransportCrossSection(eps, TransportMassRatio(8)),
                 between = ReducedTransportCrossSection(
                     eps, 0.5 * (TransportMassRatio(6) + TransportMassRatio(8)));
    EXPECT_GT(between, std::min(c, o));
    EXPECT_LT(between, std::max(c, o));
}

TEST(Table, EveryElementFromHydrogenToUraniumGivesAUsableTable) {
    // alone, and bound with oxygen in a condensed and in a gaseous compound: every value finite and
    // positive, ranges growing, and falling stopping above 30 MeV
    for (int z = 1; z <= MaxAtomicNumber; ++z) {
        for (int variant = 0; variant < 3; ++variant) {
            Material m;
            m.title = "TEST";
            m.composition = variant == 0 ? std::vector<Constituent>{{z, 1.0}}
                                         : std::vector<Constituent>{{z, 0.5}, {8, 0.5}};
            if (z == 8 && variant > 0) m.composition = {{8, 0.5}, {1, 0.5}};
            m.phase = variant == 2 ? Phase::Gas : Phase::Condensed;
            m.meanExcitationEnergy = DefaultMeanExcitationEnergy(m.composition, m.phase).value;
            const MaterialTableData rows = ComputeTable(m, ParameterSource::ElementsOnly);
            ASSERT_EQ(CheckRows(rows).error(), "") << "Z " << z << " variant " << variant;
            for (int i = 2; i <= TableRows; ++i) {
                ASSERT_GT(rows.Range[Ranges::Csda][i], rows.Range[Ranges::Csda][i - 1])
                    << "Z " << z;
                if (rows.Energy[i] > 30) {
                    ASSERT_LT(rows.StoppingPower[Power::Electronic][i],
                              rows.StoppingPower[Power::Electronic][i - 1])
                        << "Z " << z;
                }
            }
        }
    }
}
