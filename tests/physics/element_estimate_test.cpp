// The curve of an element without a table of its own: its own physics (a low-energy model with
// its own mean excitation energy, Bethe's formula with its own corrections), scaled by its
// nearest fitted neighbours of the same phase.
#include "physics/element_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/table_writer.h"
#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/low_energy_model.h"
#include "physics/proton_stopping.h"
#include "physics/table_header.h"
#include "physics/table_model.h"

using namespace alpharange;
using namespace alpharange::physics;

namespace {

Material Pure(int z) { return ElementAsMaterial(z, Element(z).meanExcitationEnergy); }

}  // namespace

// Lindhard and Scharff's formula worked by hand for nickel at 1 keV: 1.212 * 2^(7/6) * 28 /
// ((2^(2/3) + 28^(2/3))^(3/2) * 4.0015^(1/2)) = 1.0718 eV / (1e15 atoms/cm2) = 10.997 MeV cm2/g
// (times N_A 1e-21 / 58.6934), proportional to the velocity. The model is that times Bloch's I
// over nickel's own (280 / 311 eV) where Bethe's logarithm is far larger (at 1 keV, 0.5 %
// lower), and Bethe's logarithm where the slow-ion stopping is far larger (at 1000 MeV, within
// 0.5 %).
TEST(LowEnergyModel, IsLindhardScharffScaledByBlochsIThenBethesLogarithm) {
    EXPECT_NEAR(LindhardScharffStopping(28, 0.001), 10.997, 0.005);
    EXPECT_NEAR(LindhardScharffStopping(28, 0.004) / LindhardScharffStopping(28, 0.001), 2.0,
                1e-12);
    const Material nickel = Pure(28);
    const double slow = 10.997 * 280.0 / 311.0;
    EXPECT_NEAR(LowEnergyModelStopping(nickel, 0.001) / slow, 0.995, 0.003);
    EXPECT_NEAR(LindhardScharffShellModel(nickel, 1000) / BetheLogarithmStopping(nickel, 1000), 1.0,
                0.005);
    EXPECT_DOUBLE_EQ(CombinedStopping(2, 6), 1.5);
}

// The proton fit worked by hand for nickel (A1-A5 = 3.553, 4.004, 6205, 555.1, 0.008763): at
// 4 keV/u 3.553 * 4^(1/2) = 7.106; at 100 keV/u S_low = 4.004 * 100^0.45 and
// S_high = 62.05 ln(1 + 5.551 + 0.8763) give 25.330 eV / (1e15 atoms/cm2). Helium of 0.4 MeV
// has the velocity of 100 keV/u protons (0.4 / 4.0015 MeV/u): 4 * 25.330 eV/1e15 in MeV cm2/g.
// The model is the shell estimate alone up to 0.01 MeV and the geometric mean of the two from
// 0.1 MeV.
TEST(LowEnergyModel, TakesTheProtonFitsShapeFromATenthOfAMeV) {
    EXPECT_NEAR(ProtonStoppingPerAtom(28, 4), 7.106, 1e-9);
    EXPECT_NEAR(ProtonStoppingPerAtom(28, 100), 25.32994, 1e-4);
    const Material nickel = Pure(28);
    const double t = 0.1 * 4.0015;
    EXPECT_NEAR(ProtonScaledStopping(nickel, t) / (4 * 25.32994 * 6.02214076e23 * 1e-21 / 58.6934),
                1, 1e-3);
    for (const double e : {0.002, 0.01}) {
        EXPECT_DOUBLE_EQ(LowEnergyModelStopping(nickel, e), LindhardScharffShellModel(nickel, e));
    }
    for (const double e : {0.1, 0.4, 3.0}) {
        EXPECT_NEAR(
            LowEnergyModelStopping(nickel, e),
            std::sqrt(LindhardScharffShellModel(nickel, e) * ProtonScaledStopping(nickel, e)),
            1e-9 * LowEnergyModelStopping(nickel, e));
    }
}

TEST(StraightLineWeights, ReproduceALineAndInterpolateBetweenTwoPoints) {
    const std::vector<double> two = StraightLineWeights({26, 29}, 28);
    EXPECT_NEAR(two[0], 1.0 / 3, 1e-12);
    EXPECT_NEAR(two[1], 2.0 / 3, 1e-12);
    EXPECT_EQ(StraightLineWeights({54}, 86), std::vector<double>{1.0});
    const std::vector<int> zs{22, 26, 29, 32};
    const std::vector<double> w = StraightLineWeights(zs, 28);
    double sum = 0, line = 0;
    for (std::size_t k = 0; k < zs.size(); ++k) {
        sum += w[k];
        line += w[k] * (3.0 - 0.25 * zs[k]);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_NEAR(line, 3.0 - 0.25 * 28, 1e-12);
}

// The neighbours are elements of the same phase with tables of their own, the nearest on
// either side for the ratio below the join and two for the residual: potassium takes neither
// argon (a gas) nor calcium and chlorine (curves derived from compounds); radon, a gas with no
// gas above it, takes xenon alone.
TEST(ElementEstimate, TakesItsNeighboursFromTablesOfItsOwnPhase) {
    const struct {
        int z;
        const char* low;
        const char* residual;
    } cases[] = {{28, "Fe, Cu", "Ti, Fe, Cu, Ge"},
                 {19, "Si, Ti", "Al, Si, Ti, Fe"},
                 {86, "Xe", "Xe"},
                 {91, "Pb, U", "Au, Pb, U"},
                 {3, "H", "H"}};
    for (const auto& c : cases) {
        const std::string origin = ElementCurveOrigin(c.z, ElementFits());
        if (FindElementFit(c.z)) continue;  // Li is derived from LiF: not estimated
        EXPECT_EQ(origin, std::string(EstimatedOrigin) + ", scaled as " + c.low +
                              ", residual stopping number from " + c.residual)
            << Element(c.z).symbol;
    }
    EXPECT_TRUE(ElementCurveOrigin(26).starts_with("own table"));
}

// Up to the join the estimate of nickel is its own model times the ratio of curve to model of
// iron and copper, a third and two thirds of the way (Z = 26, 28, 29), in ln; from the join's
// end Bethe with the element's own I plus the neighbours' residual; for every estimated element
// the join is continuous in value and slope.
TEST(ElementEstimate, ScalesItsOwnModelBelowTheJoinAndJoinsSmoothly) {
    const Material nickel = Pure(28);
    const ElectronicModel ni = ElectronicModelFor(nickel, ParameterSource::ElementsOnly);
    const auto ratio = [](int z, double t) {
        const Material m = Pure(z);
        return ElectronicStopping(m, ElectronicModelFor(m, ParameterSource::ElementsOnly), t) /
               LowEnergyModelStopping(m, t);
    };
    for (const double t : {0.001, 0.03, 0.5, EstimateJoinStart}) {
        EXPECT_NEAR(ElectronicStopping(nickel, ni, t),
                    LowEnergyModelStopping(nickel, t) * std::pow(ratio(26, t), 1.0 / 3) *
                        std::pow(ratio(29, t), 2.0 / 3),
                    1e-9 * ElectronicStopping(nickel, ni, t))
            << t;
    }
    for (int z = 1; z <= MaxAtomicNumber; ++z) {
        if (FindElementFit(z)) continue;
        const Material m = Pure(z);
        const ElectronicModel model = ElectronicModelFor(m, ParameterSource::ElementsOnly);
        ASSERT_EQ(model.parts.size(), 1u) << z;
        ASSERT_TRUE(model.parts[0].estimate) << z;
        for (const double t : {0.001, 0.1, 1.0, EstimateJoinStart}) {
            EXPECT_GT(ElectronicStopping(m, model, t), 0) << Element(z).symbol << " at " << t;
        }
        const auto lnS = [&](double t) { return std::log(ElectronicStopping(m, model, t)); };
        for (const double t : {EstimateJoinStart, EstimateJoinEnd}) {
            constexpr double h = 1e-5;
            EXPECT_NEAR(lnS(t * (1 + 1e-12)), lnS(t * (1 - 1e-12)), 1e-9) << z << " at " << t;
            const double below = (lnS(t * (1 - 1e-12)) - lnS(t * std::exp(-h))) / h;
            const double above = (lnS(t * std::exp(h)) - lnS(t * (1 + 1e-12))) / h;
            EXPECT_NEAR(above, below, 0.01) << Element(z).symbol << " at " << t << " MeV";
        }
    }
}

// Every element from H to U, fitted or estimated, gives a usable table whose electronic stopping
// is positive everywhere, peaks below 3 MeV and falls from there to 1000 MeV.
TEST(ElementEstimate, EveryElementGivesAUsableTable) {
    for (int z = 1; z <= MaxAtomicNumber; ++z) {
        Material m = Pure(z);
        m.key.clear();
        const MaterialTableData rows = ComputeTable(m, ParameterSource::ElementsOnly);
        EXPECT_TRUE(CheckRows(rows)) << Element(z).symbol;
        for (int i = 2; i <= TableRows; ++i) {
            ASSERT_GT(rows.StoppingPower[Power::Electronic][i], 0) << Element(z).symbol;
            if (rows.Energy[i - 1] >= 3.0) {
                EXPECT_LT(rows.StoppingPower[Power::Electronic][i],
                          rows.StoppingPower[Power::Electronic][i - 1])
                    << Element(z).symbol << " rises at " << rows.Energy[i] << " MeV";
            }
        }
    }
}

// The table of an estimated element says so in its method and gives the elements' expected
// error; a fitted element's and a compound's say what they are.
TEST(ElementEstimate, ItsTableStatesTheMethodAndTheExpectedErrorOfElements) {
    Material nickel = Pure(28);
    nickel.key.clear();
    EXPECT_NE(MethodNoteFor(nickel).find(EstimatedOrigin), std::string::npos);
    const std::string note = CompositionNote(nickel, "the element's own value");
    EXPECT_NE(note.find("leave-one-out over the elements with tables"), std::string::npos) << note;
    EXPECT_EQ(note.find("compounds"), std::string::npos) << note;
    Material iron = Pure(26);
    iron.key.clear();
    EXPECT_EQ(MethodNoteFor(iron), MethodNote(true, iron.phase));
    Material water;
    water.composition = {{1, 0.111894}, {8, 0.888106}};
    EXPECT_EQ(MethodNoteFor(water), MethodNote(false, water.phase));
    EXPECT_NE(CompositionNote(water, "given").find("compounds"), std::string::npos);
}
