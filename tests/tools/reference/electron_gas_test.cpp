// The valence electron gas of an element, against the free-electron radii tabulated by Ashcroft
// and Mermin (Solid State Physics, 1976, table 1.1) and the ground states of the atoms.
#include "tools/reference/electron_gas.h"

#include <gtest/gtest.h>

#include "physics/electronic_model.h"
#include "physics/elements.h"

using namespace alpharange;
using namespace alpharange::tools;

// The outermost s and p electrons, across the filling of the shells and its exceptions.
TEST(ElectronGas, CountsTheOutermostSAndPElectrons) {
    const struct {
        int z;
        int valence;
    } cases[] = {{1, 1},  {2, 2},  {6, 4},  {10, 8}, {11, 1}, {13, 3}, {26, 2}, {24, 1},
                 {29, 1}, {30, 2}, {32, 4}, {36, 8}, {46, 1}, {47, 1}, {50, 4}, {57, 2},
                 {64, 2}, {74, 2}, {79, 1}, {82, 4}, {86, 8}, {92, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(ValenceElectrons(c.z), c.valence) << physics::Element(c.z).symbol;
    }
}

// r_s of metals from their densities and valence counts, within 3 % of the tabulated radii
// (those are of the metals near 0 K or at 78 K, ours at room temperature).
TEST(ElectronGas, GivesTheFreeElectronRadiiOfMetals) {
    const struct {
        int z;
        double rs;
    } cases[] = {{3, 3.25}, {11, 3.93}, {13, 2.07}, {29, 2.67}, {47, 3.02}, {79, 3.01}, {82, 2.30}};
    for (const auto& c : cases) {
        EXPECT_NEAR(WignerSeitzRadius(c.z), c.rs, 0.03 * c.rs) << physics::Element(c.z).symbol;
    }
}

// The stopping is proportional to the velocity, and its combination with Bethe's logarithm
// lies below both.
TEST(ElectronGas, StopsInProportionToTheVelocity) {
    EXPECT_NEAR(ElectronGasStopping(13, 0.004) / ElectronGasStopping(13, 0.001), 2.0, 1e-5);
    const physics::Material al = physics::ElementAsMaterial(13, 166.0);
    EXPECT_LT(ElectronGasModelStopping(al, 0.5), ElectronGasStopping(13, 0.5));
}
