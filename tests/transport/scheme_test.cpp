// The free-flight scheme at one energy: the mean nuclear loss per unit path of a flight (its
// continuous part plus its collision, through the very collision function of the history, both
// at the flight's midpoint energy) against the table's nuclear stopping there. Whether the
// histories deposit it, with their drawn flights and their collisions at the flights' ends, is
// for the whole-history tests.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/columns.h"
#include "tests/transport/transport_fixture.h"
#include "transport/collision.h"

namespace alpharange::transport {
namespace {

// The mean energy a collision at e transfers, averaged over u in (0, 1) and the partners: Simpson's
// rule in s = ln u, where the transfer is smooth, down to u = e^-60.
double MeanTransfer(const TargetLayer& layer, double e, double pMaxCm) {
    constexpr int n = 3000;
    constexpr double span = 60;
    const double h = span / n;
    double mean = 0;
    for (const TargetElement& el : layer.elements()) {
        double sum = 0;
        for (int k = 0; k <= n; ++k) {
            const double u = std::exp(-span + k * h);
            const double t = Collide(testing::Angles(), el, e, pMaxCm, u).transfer * u;
            sum += t * (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
        }
        mean += el.atomFraction * sum * h / 3;
    }
    return mean;
}

TEST(FlightScheme, MeanNuclearLossIsTheTablesFrom1keV) {
    for (const char* table : {"qec/Water, liquid.qec", "qec/Polyethylene.qec", "qe/06-C.qe",
                              "qe/14-Si.qe", "qe/74-W.qe", "qe/79-Au.qe"}) {
        const TargetLayer layer = testing::Layer(table);
        // between the flight grid's nodes as well as on them
        for (double log10E = -3; log10E <= 1; log10E += 0.23) {
            const double e = std::pow(10.0, log10E);
            const TargetLayer::Flight f = layer.FlightAt(e);
            const double eMid = std::max(0.5 * e, e - 0.5 * f.startLoss * f.length);
            const double perPath =
                f.continuousNuclear + MeanTransfer(layer, eMid, f.pMaxCm) / f.length;
            const double column = layer.TargetNuclear(eMid);
            EXPECT_NEAR(perPath / column, 1, 5e-3) << table << " at " << e << " MeV";
        }
    }
}

// The kinematics of one collision, by hand: helium on hydrogen is turned through at most
// arcsin(M2 / M1) in the laboratory, on gold a head-on collision turns it back; the transfer of a
// head-on collision is gamma E, and the transfer and the deflection fall as p grows.
TEST(Collision, LaboratoryKinematics) {
    const TargetLayer water = testing::Layer("qec/Water, liquid.qec");
    const TargetLayer gold = testing::Layer("qe/79-Au.qe");
    const TargetElement& hydrogen =
        water.elements()[0].z == 1 ? water.elements()[0] : water.elements()[1];
    ASSERT_EQ(hydrogen.z, 1);
    const double pMax = 1e-8;
    double largest = 0;
    for (double u = 1e-12; u < 1; u *= 1.5)
        largest = std::max(largest, Collide(testing::Angles(), hydrogen, 0.01, pMax, u).sinPsi);
    EXPECT_NEAR(largest, 1 / hydrogen.massRatio, 2e-3);
    const TargetElement& au = gold.elements()[0];
    const Collision headOn = Collide(testing::Angles(), au, 0.01, pMax, 1e-16);
    EXPECT_NEAR(headOn.cosPsi, -1, 1e-6);
    EXPECT_NEAR(headOn.transfer / (au.gamma * 0.01), 1, 1e-6);
    double previous = 1;
    for (double u : {1e-6, 1e-4, 1e-2, 0.5}) {
        const Collision c = Collide(testing::Angles(), au, 0.01, pMax, u);
        EXPECT_LT(c.transfer, previous);
        EXPECT_NEAR(c.cosPsi * c.cosPsi + c.sinPsi * c.sinPsi, 1, 1e-12);
        previous = c.transfer;
    }
}

// A material of no elements cannot be followed; a constituent that is not an element is refused.
TEST(FlightScheme, CompositionRequired) {
    const TargetLayer water = testing::Layer("qec/Water, liquid.qec");
    const auto none = TargetLayer::Make({&water.table(), 1, {}, {}}, {}, testing::Angles());
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("no composition"), std::string::npos) << none.error();
    const auto bad = TargetLayer::Make({&water.table(), 1, {{93, 1.0}}, {}}, {}, testing::Angles());
    EXPECT_FALSE(bad);
}

}  // namespace
}  // namespace alpharange::transport
