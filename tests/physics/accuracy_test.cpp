// Accuracy of the bundled tables against the published ones.
//
// Targets: total stopping power within 1 % from 0.01 MeV and 3 % below, electronic within 1 % and
// nuclear within 5 % from 0.01 MeV, CSDA range within 1 % and projected range within 3 % from
// 0.1 MeV. Where the model does not reach a target for some materials, the test holds them to the
// tolerance reached, and names exactly those materials, so that any other material slipping
// past its target, or these getting worse, fails.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "accuracy.h"
#include "reference_dir.h"

using namespace alpharange::tools;

namespace {

struct Expectation {
    double reached;                    // tolerance every material meets
    std::set<std::string> overTarget;  // the materials beyond the target (file names)
};

const std::map<Quantity, Expectation>& Expectations() {
    static const std::map<Quantity, Expectation> e{
        {Quantity::TotalFrom10keV,
         {0.0115, {"92-U.qe", "Cesium iodide.qec", "Polyvinyl chloride.qec"}}},
        {Quantity::TotalBelow10keV, {0.03, {}}},
        {Quantity::ElectronicFrom10keV,
         {0.0130, {"92-U.qe", "Cesium iodide.qec", "Polyvinyl chloride.qec"}}},
        {Quantity::NuclearFrom10keV, {0.05, {}}},
        {Quantity::CsdaFrom100keV, {0.01, {}}},
        {Quantity::ProjectedFrom100keV, {0.03, {}}},
    };
    return e;
}

class Accuracy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dir = ReferenceDirOrEmpty();
        if (dir.empty()) return;
        std::string error;
        deviations_ = CompareCatalogue(dir, error);
        error_ = error;
    }
    void SetUp() override {
        if (ReferenceDirOrEmpty().empty()) {
            GTEST_SKIP() << "published tables not found at " << ALPHARANGE_REFERENCE_DIR;
        }
        ASSERT_EQ(error_, "");
        ASSERT_EQ(deviations_.size(), 74u);
    }
    static inline std::vector<MaterialDeviations> deviations_;
    static inline std::string error_;
};

}  // namespace

TEST_F(Accuracy, EveryMaterialMeetsItsTargetOrTheToleranceReached) {
    for (int k = 0; k < QuantityCount; ++k) {
        const Quantity q = AllQuantities[k];
        const Expectation& e = Expectations().at(q);
        std::set<std::string> over;
        for (const auto& d : deviations_) {
            const Deviation& dev = d.fitted[k];
            EXPECT_LE(dev.largest, e.reached)
                << QuantityName(q) << ": " << d.fileName << " deviates " << 100 * dev.largest
                << " % at " << dev.energy << " MeV";
            if (dev.largest > TargetTolerance(q)) over.insert(d.fileName);
        }
        EXPECT_EQ(over, e.overTarget) << QuantityName(q);
    }
}

TEST_F(Accuracy, CompoundsFromElementParametersStayWithinTheirMeasuredBounds) {
    // The honest figure for a material a user describes; no target, but the measured bounds hold.
    for (const auto& d : deviations_) {
        if (d.isElement) continue;
        const int total = static_cast<int>(Quantity::TotalFrom10keV);
        const int nuclear = static_cast<int>(Quantity::NuclearFrom10keV);
        EXPECT_LE(d.predicted[total].largest, 0.30) << d.fileName;
        EXPECT_LE(d.predicted[nuclear].largest, 0.05) << d.fileName;
    }
}
