// Exact sums and the tallies built from them: what makes a run independent of its threads and
// splits.
#include "transport/exact_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "transport/tally.h"

namespace alpharange::transport {
namespace {

std::vector<double> WideValues() {
    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-1070, 1000);
    std::vector<double> v;
    for (int i = 0; i < 2000; ++i) v.push_back(std::ldexp(mantissa(g), exponent(g)));
    v.push_back(4.9406564584124654e-324);  // the least denormal
    v.push_back(-1.7976931348623157e308);
    return v;
}

TEST(ExactSum, OrderMakesNoDifference) {
    std::vector<double> v = WideValues();
    ExactSum forward, shuffled;
    for (double x : v) forward.Add(x);
    std::shuffle(v.begin(), v.end(), std::mt19937(11));
    for (double x : v) shuffled.Add(x);
    EXPECT_TRUE(forward == shuffled);
    EXPECT_EQ(forward.Serialise(), shuffled.Serialise());
}

// Hand computations: what rounding in doubles loses, the exact sum keeps.
TEST(ExactSum, ExactOnCancellingValues) {
    struct Case {
        std::vector<double> values;
        double sum;
    };
    const Case cases[] = {
        {{1e300, 1, -1e300}, 1},
        {{1e16, 1, 1, -1e16}, 2},
        // 0.1 is 7205759403792794 x 2^-56: ten of them less 1 is 4 x 2^-56
        {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, -1}, 0x1p-54},
        {{4.9406564584124654e-324, 1, -1}, 4.9406564584124654e-324},
        {{-3, 1, 0.5}, -1.5},
        {{2.5, -2.5}, 0},
    };
    for (const Case& c : cases) {
        ExactSum s;
        for (double x : c.values) s.Add(x);
        EXPECT_EQ(s.Value(), c.sum);
    }
}

TEST(ExactSum, MergeAndRoundTrip) {
    const std::vector<double> v = WideValues();
    ExactSum whole, a, b;
    for (std::size_t i = 0; i < v.size(); ++i) {
        whole.Add(v[i]);
        (i % 3 ? a : b).Add(v[i]);
    }
    a.Merge(b);
    EXPECT_TRUE(a == whole);
    for (const ExactSum& s : {whole, ExactSum{}}) {
        ExactSum back;
        ASSERT_TRUE(back.Deserialise(s.Serialise()));
        EXPECT_TRUE(back == s);
        EXPECT_EQ(back.Value(), s.Value());
    }
    ExactSum negative;
    negative.Add(-2.75);
    ExactSum back;
    ASSERT_TRUE(back.Deserialise(negative.Serialise()));
    EXPECT_EQ(back.Value(), -2.75);
    for (const char* bad : {"", "3", "3:", "99:1", "1:5.0000000", "1:5.000000000", "0:1x", "x:1"})
        EXPECT_FALSE(back.Deserialise(bad)) << bad;
    EXPECT_EQ(back.Value(), -2.75);  // a refused text changes nothing
}

TEST(Tally, RoundTripAndBinsThatDiffer) {
    HistogramSettings h;
    h.depth = {10, 2.0};
    Tally t(h);
    t.ions = 3;
    t.depth1.Add(0.75);
    t.implanted.Add(0.75);
    t.implanted.Add(5);
    t.electronicDepth.Add(1.1, 0.125);
    Tally back;
    ASSERT_TRUE(back.Deserialise(t.Serialise()));
    EXPECT_TRUE(back == t);
    EXPECT_EQ(back.implanted.counts[static_cast<std::size_t>(h.depth.Index(0.75) + 1)], 1u);
    EXPECT_EQ(back.implanted.counts.back(), 1u);  // at or above the top
    EXPECT_FALSE(back.Deserialise(t.Serialise() + " 1"));
    EXPECT_FALSE(back.Deserialise("tally1 1 2"));

    Tally other(HistogramSettings{});
    other.ions = 1;
    EXPECT_FALSE(t.Merge(other));
    EXPECT_EQ(t.ions, 3u);
}

}  // namespace
}  // namespace alpharange::transport
