// The isotopes, the kinematic factor and the cross sections against second methods: momentum and
// energy conservation, the centre-of-mass cross section carried into the laboratory, and the
// measured energies at which helium backscattering leaves Rutherford's cross section.
#include "ion_beam/kinematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ion_beam/cross_section.h"
#include "ion_beam/isotopes.h"

namespace alpharange::ion_beam {
namespace {

constexpr double Degree = std::numbers::pi / 180;

TEST(Isotopes, NaturalAbundancesAndMasses) {
    // Hand values of the compilations: gold is one isotope, silicon three, lead four.
    ASSERT_EQ(NaturalIsotopes(79).size(), 1u);
    EXPECT_NEAR(NaturalIsotopes(79)[0].massU, 196.96657, 1e-4);
    ASSERT_EQ(NaturalIsotopes(14).size(), 3u);
    EXPECT_NEAR(FindIsotope(14, 28)->abundance, 0.92223, 2e-4);
    EXPECT_NEAR(NaturalMassU(14), 28.0855, 2e-3);
    EXPECT_NEAR(NaturalMassU(82), 207.2, 0.05);
    EXPECT_NEAR(FindIsotope(8, 18)->abundance, 0.00205, 1e-5);
    EXPECT_TRUE(NaturalIsotopes(43).empty());  // technetium
    EXPECT_TRUE(NaturalIsotopes(0).empty());
    EXPECT_EQ(IsotopeName(*FindIsotope(79, 197)), "Au-197");
    for (int z = 1; z <= 92; ++z) {
        double sum = 0;
        for (const Isotope& i : NaturalIsotopes(z)) sum += i.abundance;
        const bool none = z == 43 || z == 61 || (z >= 84 && z <= 89);
        if (none)
            EXPECT_EQ(sum, 0) << z;
        else
            EXPECT_NEAR(sum, 1, 1e-12) << z;
    }
}

// Energy and momentum are kept: the recoil's momentum from the two others' is the one its energy
// (1 - K) E0 gives.
TEST(Kinematics, KeepsEnergyAndMomentum) {
    struct Case {
        double m1, m2, thetaDeg;
        int roots;
    };
    const Case cases[] = {{4.0026, 196.9666, 170, 1}, {4.0026, 27.977, 150, 1},
                          {4.0026, 12.0, 91, 1},      {4.0026, 2.0141, 20, 2},
                          {4.0026, 1.0078, 14, 2},    {4.0026, 1.0078, 15, 0},
                          {3.0160, 15.995, 165, 1}};
    for (const Case& c : cases) {
        const double theta = c.thetaDeg * Degree;
        const KinematicFactors f = KinematicFactor(c.m1, c.m2, theta);
        ASSERT_EQ(f.count, c.roots) << c.m2 << " at " << c.thetaDeg;
        for (int r = 0; r < f.count; ++r) {
            const double e0 = 1, e1 = f.k[r] * e0, e2 = e0 - e1;
            const double p0 = std::sqrt(2 * c.m1 * e0), p1 = std::sqrt(2 * c.m1 * e1);
            const double p2Squared = p0 * p0 + p1 * p1 - 2 * p0 * p1 * std::cos(theta);
            EXPECT_NEAR(p2Squared, 2 * c.m2 * e2, 1e-12) << c.m2 << " root " << r;
        }
    }
    // The textbook value: 4He off gold at 170 degrees.
    EXPECT_NEAR(KinematicFactor(4.002603, 196.966552, 170 * Degree).k[0], 0.92247, 5e-5);
}

// The laboratory cross section against the centre-of-mass one, (z1 z2 e^2 / 4 E_cm)^2 /
// sin^4(t/2), times the solid angles' ratio (1 + 2 x cos t + x^2)^(3/2) / |1 + x cos t|.
TEST(CrossSection, RutherfordIsTheCentreOfMassOneInTheLaboratory) {
    const double e2 = 1.43996448e-13;  // MeV cm
    for (const auto& [m2, z2, thetaDeg] : {std::tuple{196.966552, 79, 170.0},
                                           {27.9769265, 14, 150.0},
                                           {15.9949146, 8, 120.0},
                                           {12.0, 6, 95.0}}) {
        const Collision c{2, 4.002603254, z2, m2};
        const double theta = thetaDeg * Degree;
        const double k = KinematicFactor(c.m1, m2, theta).k[0];
        const double t = CentreOfMassAngle(c.m1, m2, theta, k);
        const double x = c.m1 / m2;
        for (double e : {0.5, 2.0, 3.0}) {
            const double eCm = e * m2 / (c.m1 + m2);
            const double a = c.z1 * z2 * e2 / (4 * eCm);
            const double cm = a * a / std::pow(std::sin(t / 2), 4);
            const double lab = cm * std::pow(1 + 2 * x * std::cos(t) + x * x, 1.5) /
                               std::fabs(1 + x * std::cos(t));
            EXPECT_NEAR(RutherfordMbPerSr(c, e, theta, k) * 1e-27 / lab, 1, 1e-12)
                << z2 << " at " << e << " MeV";
        }
    }
    // Screening lowers the cross section, most for heavy atoms at low energy, never above 1.
    const Collision gold{2, 4.002603254, 79, 196.966552};
    const double theta = 170 * Degree;
    const double k = KinematicFactor(gold.m1, gold.m2, theta).k[0];
    const double andersen = ScreeningFactor(Screening::Andersen, gold, 2.0, theta, k);
    const double lecuyer = ScreeningFactor(Screening::LEcuyer, gold, 2.0, theta, k);
    // V1 = 48.73 eV z1 z2 (z1^(2/3) + z2^(2/3))^(1/2) = 34.44 keV against E_cm = 1960 keV: at
    // backward angles F is nearly 1 - V1 / E_cm.
    EXPECT_NEAR(andersen, 1 - 34.44 / 1960.2, 5e-4);
    EXPECT_NEAR(lecuyer,
                1 - 0.049 * 2 * std::pow(79, 4.0 / 3.0) / (2000 * gold.m2 / (gold.m1 + gold.m2)),
                1e-12);
    EXPECT_LT(ScreeningFactor(Screening::Andersen, gold, 0.5, theta, k), andersen);
    EXPECT_EQ(ScreeningFactor(Screening::None, gold, 2.0, theta, k), 1);
}

// The estimate of where nuclear forces set in, against the energies up to which measured 4He
// backscattering near 170 degrees is Rutherford's: O 2.35 MeV (Cheng et al., Acta Phys. Sinica
// Overseas Ed. 2 (1993) 641); F 2.60, Mg 3.20, Al 3.60, Si 3.80, Cl 4.50 MeV (Cheng et al., Nucl.
// Instrum. Methods B 85 (1994)).
TEST(CrossSection, NonRutherfordOnsetAgreesWithMeasurement) {
    for (const auto& [z, measured] :
         {std::pair{8, 2.35}, {9, 2.60}, {12, 3.20}, {13, 3.60}, {14, 3.80}, {17, 4.50}}) {
        EXPECT_NEAR(NonRutherfordOnsetMeV(z), measured, 0.25) << z;
    }
}

}  // namespace
}  // namespace alpharange::ion_beam
