// Accuracy of the bundled tables against the published ones.
//
// Targets, met by every one of the 74 materials at every grid energy: total stopping power within
// 1 % from 0.01 MeV and 3 % below, electronic within 1 % and nuclear within 5 % from 0.01 MeV,
// CSDA range within 1 % and projected range within 3 % from 0.1 MeV.
#include "tools/accuracy.h"

#include <gtest/gtest.h>

#include "tests/physics/reference_dir.h"

using namespace alpharange::tools;

namespace {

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

TEST_F(Accuracy, EveryMaterialMeetsEveryTarget) {
    for (int k = 0; k < QuantityCount; ++k) {
        const Quantity q = AllQuantities[k];
        for (const auto& d : deviations_) {
            const Deviation& dev = d.fitted[k];
            EXPECT_LE(dev.largest, TargetTolerance(q))
                << QuantityName(q) << ": " << d.fileName << " deviates " << 100 * dev.largest
                << " % at " << dev.energy << " MeV";
        }
    }
}
