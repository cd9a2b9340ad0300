// A recoil's damage energy and NRT displacements against the formulas worked by hand.
#include "transport/damage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace alpharange::transport {
namespace {

// Robinson's partition: silicon at 1 keV by hand (E_L = 41068 eV, k = 0.14655, g(0.02435) =
// 1.8800, so 1000 / 1.27551 eV), and over twenty decades of recoil energy the header's formula
// with its powers taken by std::pow, for every root the function takes its own way.
TEST(Damage, RobinsonPartition) {
    const RecoilSpecies si = MakeRecoilSpecies(14, 28.0855, 15);
    EXPECT_NEAR(DamageEnergyEv(si, 1000), 784.0, 0.1);
    for (const RecoilSpecies& r :
         {si, MakeRecoilSpecies(6, 12.011, 31), MakeRecoilSpecies(74, 183.84, 90)}) {
        for (double t = 1e-12; t < 1e8; t *= 3.7) {
            const double eps = t / r.lindhardEv;
            const double g = 3.4008 * std::pow(eps, 1.0 / 6) + 0.40244 * std::pow(eps, 0.75) + eps;
            EXPECT_NEAR(DamageEnergyEv(r, t) / (t / (1 + r.k * g)), 1, 4e-15) << r.z << " " << t;
        }
    }
    EXPECT_EQ(DamageEnergyEv(si, 0), 0);
}

// NRT: none below E_d, one up to 2 E_d / 0.8, then 0.8 T_dam / (2 E_d).
TEST(Damage, NrtDisplacements) {
    const RecoilSpecies w = MakeRecoilSpecies(74, 183.84, 90);
    EXPECT_EQ(NrtDisplacements(w, 89.9), 0);
    EXPECT_EQ(NrtDisplacements(w, 90), 1);
    EXPECT_EQ(NrtDisplacements(w, 224.9), 1);
    EXPECT_DOUBLE_EQ(NrtDisplacements(w, 1000), 0.8 * 1000 / 180);
}

}  // namespace
}  // namespace alpharange::transport
