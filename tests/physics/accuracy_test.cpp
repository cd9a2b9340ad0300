// Accuracy of the bundled tables against the published ones.
//
// Targets, met by every one of the 74 materials at every grid energy: total stopping power within
// 1 % from 0.01 MeV and 3 % below, electronic within 1 % and nuclear within 5 % from 0.01 MeV,
// CSDA range within 1 % and projected range within 3 % from 0.1 MeV.
#include "tools/accuracy.h"

#include <gtest/gtest.h>

#include "physics/fitted_parameters.h"
#include "physics/material_catalogue.h"
#include "tests/physics/reference_dir.h"
#include "tools/reference_tables.h"
#include "tools/validation.h"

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

TEST_F(Accuracy, CompoundsFromTheirCompositionMeetTheMedianGoalsLeaveOneOut) {
    // Each compound computed from element curves and a correction fitted without it; the expected
    // error the tables state is the stricter measurement, each compound also without the compounds
    // its F, Li, B, Ca, Cl or Br curves come from. Both meet the median goals.
    alpharange::tools::Tables tables;
    for (const auto& m : alpharange::physics::MaterialCatalogue()) {
        tables[m.key] = ReadReferenceTable(ReferenceDirOrEmpty(), m.key).rows;
    }
    const std::vector<alpharange::physics::ElementFit> stored(
        alpharange::physics::ElementFits().begin(), alpharange::physics::ElementFits().end());
    const auto plain = LeaveOneOut(tables, OwnTableElements(), stored);
    const auto strict = LeaveOneOut(tables, OwnTableElements(), stored, true);
    ASSERT_EQ(plain.size(), 48u);
    const auto expected = alpharange::physics::CompositionExpectedError();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(BandCount));
    const auto total = +[](const CompoundValidation& c, int b) {
        return c.corrected.total[static_cast<std::size_t>(b)];
    };
    const auto csda = +[](const CompoundValidation& c, int b) {
        return c.corrected.csda[static_cast<std::size_t>(b)];
    };
    // and with I by the rule, as a table whose I is not given states them
    const auto expectedRule = alpharange::physics::CompositionExpectedError(true);
    ASSERT_EQ(expectedRule.size(), static_cast<std::size_t>(BandCount));
    const auto totalRule = +[](const CompoundValidation& c, int b) {
        return c.ruleI.total[static_cast<std::size_t>(b)];
    };
    const auto csdaRule = +[](const CompoundValidation& c, int b) {
        return c.ruleI.csda[static_cast<std::size_t>(b)];
    };
    for (int b = 0; b < BandCount; ++b) {
        const BandSummary t = Summarise(strict, total, b), r = Summarise(strict, csda, b);
        const auto& e = expected[static_cast<std::size_t>(b)];
        EXPECT_NEAR(t.median, e.totalMedian, 1e-9) << BandName(b);
        EXPECT_NEAR(t.largest, e.totalLargest, 1e-9) << BandName(b);
        EXPECT_NEAR(r.median, e.csdaMedian, 1e-9) << BandName(b);
        EXPECT_NEAR(r.largest, e.csdaLargest, 1e-9) << BandName(b);
        const auto& er = expectedRule[static_cast<std::size_t>(b)];
        EXPECT_NEAR(Summarise(strict, totalRule, b).median, er.totalMedian, 1e-9) << BandName(b);
        EXPECT_NEAR(Summarise(strict, totalRule, b).largest, er.totalLargest, 1e-9) << BandName(b);
        EXPECT_NEAR(Summarise(strict, csdaRule, b).median, er.csdaMedian, 1e-9) << BandName(b);
        EXPECT_NEAR(Summarise(strict, csdaRule, b).largest, er.csdaLargest, 1e-9) << BandName(b);
        const double goal = BandEdges[static_cast<std::size_t>(b)] >= 0.1 ? 0.03 : 0.05;
        if (BandEdges[static_cast<std::size_t>(b)] >= 0.01) {
            EXPECT_LE(Summarise(plain, total, b).median, goal) << BandName(b);
            EXPECT_LE(Summarise(plain, csda, b).median, goal) << BandName(b);
            EXPECT_LE(t.median, goal) << BandName(b);
            EXPECT_LE(r.median, goal) << BandName(b);
        }
    }
    // liquid water from its composition, and water vapour as a gas, within 3 % of their tables
    // from 0.1 MeV
    for (const auto& c : strict) {
        if (c.key != "water_liquid" && c.key != "water_vapor") continue;
        for (int b = 2; b < BandCount; ++b) {
            EXPECT_LE(c.ruleI.total[static_cast<std::size_t>(b)], 0.03) << BandName(b);
            EXPECT_LE(c.ruleI.csda[static_cast<std::size_t>(b)], 0.03) << BandName(b);
            // the figures the README gives
            std::printf("%s from its composition, I by the rule, %s: total %.1f %%, CSDA %.1f %%\n",
                        c.key.c_str(), BandName(b).c_str(),
                        100 * c.ruleI.total[static_cast<std::size_t>(b)],
                        100 * c.ruleI.csda[static_cast<std::size_t>(b)]);
        }
    }
}
