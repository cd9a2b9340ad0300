// The standard errors a run reports (the depth's mean and sigma) against what they promise: the
// scatter of independent runs' values, and a fall as 1 / sqrt(N) with the number of ions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/transport/transport_fixture.h"
#include "transport/run_record.h"

namespace alpharange::transport {
namespace {

using testing::Angles;
using testing::Layer;

Tally RunSeed(const Target& target, std::uint64_t seed, std::uint64_t ions) {
    HistorySettings settings;
    settings.beam.energyMeV = 0.01;
    settings.seed = seed;
    RunRequest request;
    request.ions = ions;
    request.threads = 4;
    return RunIons(target, Angles(), settings, request).tally;
}

Statistics Of(const Tally& tally) {
    RunRecord record;
    record.tally = tally;
    return StatisticsOf(record);
}

struct Spread {
    double meanOfErrors, scatter;  // the runs' mean reported error, the sample sigma of the value
};

template <class Value, class Error>
Spread SpreadOf(const std::vector<Statistics>& runs, Value value, Error error) {
    double sum = 0, sum2 = 0, errors = 0;
    for (const Statistics& s : runs) {
        sum += value(s);
        sum2 += value(s) * value(s);
        errors += error(s);
    }
    const double n = static_cast<double>(runs.size()), mean = sum / n;
    return {errors / n, std::sqrt((sum2 - n * mean * mean) / (n - 1))};
}

// 256 runs of 250 ions of 10 keV helium in carbon (infinite medium), each of its own seed: the
// scatter of their means and sigmas matches the errors they report (a sample sigma of 256 values
// is itself uncertain by 4.4 %: 15 % allowed), and 16 of them merged (4000 ions) report a quarter
// of one run's errors (each run's error scatters by 5 to 10 %; their mean over 16 by 2 %).
TEST(Statistics, StandardErrorsMatchTheScatterAndFallAsOneOverSqrtN) {
    const Target target{{Layer("qe/06-C.qe")}, Geometry::Infinite};
    constexpr int kRuns = 256, kMerged = 16;
    constexpr std::uint64_t kIons = 250;
    std::vector<Statistics> runs, merged;
    Tally sixteen;
    for (int k = 0; k < kRuns; ++k) {
        const Tally t = RunSeed(target, 1000 + static_cast<std::uint64_t>(k), kIons);
        ASSERT_EQ(t.stopped, kIons);
        runs.push_back(Of(t));
        if (k < kMerged) {
            merged.push_back(runs.back());
            ASSERT_TRUE(sixteen.Merge(t));
        }
    }
    const Spread mean = SpreadOf(
        runs, [](const Statistics& s) { return *s.mean; },
        [](const Statistics& s) { return *s.meanStderr; });
    const Spread sigma = SpreadOf(
        runs, [](const Statistics& s) { return *s.sigma; },
        [](const Statistics& s) { return *s.sigmaStderr; });
    EXPECT_NEAR(mean.scatter / mean.meanOfErrors, 1, 0.15);
    EXPECT_NEAR(sigma.scatter / sigma.meanOfErrors, 1, 0.15);

    const Statistics all = Of(sixteen);
    ASSERT_EQ(all.ions, kMerged * kIons);
    const double oneMean = SpreadOf(
                               merged, [](const Statistics& s) { return *s.mean; },
                               [](const Statistics& s) { return *s.meanStderr; })
                               .meanOfErrors;
    const double oneSigma = SpreadOf(
                                merged, [](const Statistics& s) { return *s.sigma; },
                                [](const Statistics& s) { return *s.sigmaStderr; })
                                .meanOfErrors;
    EXPECT_NEAR(*all.meanStderr / oneMean, 0.25, 0.015);
    EXPECT_NEAR(*all.sigmaStderr / oneSigma, 0.25, 0.02);
}

}  // namespace
}  // namespace alpharange::transport
