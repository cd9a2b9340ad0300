// The counter-based generator: the published known answers and what the history relies on.
#include "transport/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace alpharange::transport {
namespace {

// The known-answer vectors published with Philox4x32-10 (J. K. Salmon et al., SC11, 2011; the
// authors' distribution, tests/kat_vectors): counter, key, the block.
TEST(Philox, PublishedKnownAnswers) {
    struct Case {
        PhiloxCounter counter;
        PhiloxKey key;
        PhiloxCounter block;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
        {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
         {0xffffffff, 0xffffffff},
         {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
        {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
         {0xa4093822, 0x299f31d0},
         {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Philox4x32(c.counter, c.key), c.block);
}

// The blocks made side by side are Philox4x32's of the consecutive counters, also where the first
// word wraps within a batch and carries into the second.
TEST(Philox, BlocksSideBySideAreTheBlocksOfConsecutiveCounters) {
    const PhiloxKey key{0xa4093822, 0x299f31d0};
    for (std::uint32_t first : {0u, 0xfffffffdu}) {
        const PhiloxCounter start{first, 7, 0x13198a2e, 0x03707344};
        PhiloxWords words;
        PhiloxBlocks(start, key, words);
        PhiloxCounter c = start;
        for (int j = 0; j < kPhiloxLanes; ++j) {
            const PhiloxCounter block = Philox4x32(c, key);
            for (std::size_t w = 0; w < 4; ++w)
                EXPECT_EQ(words[static_cast<std::size_t>(4 * j) + w], block[w])
                    << first << " " << j;
            if (++c[0] == 0) ++c[1];
        }
    }
}

// An ion's stream is the blocks of counters (draw, ion) under the seed's key, and so depends on
// nothing but (seed, ion); different ions and seeds get different streams.
TEST(IonRandom, StreamIsTheBlocksOfSeedAndIon) {
    const std::uint64_t seed = 0x0123456789abcdefull, ion = 0xfedcba9876543210ull;
    IonRandom r(seed, ion);
    for (std::uint32_t draw = 0; draw < 3; ++draw) {
        const PhiloxCounter block = Philox4x32(
            {draw, 0, static_cast<std::uint32_t>(ion), static_cast<std::uint32_t>(ion >> 32)},
            {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)});
        for (std::uint32_t word : block) EXPECT_EQ(r.Next(), word);
    }
    std::set<std::uint32_t> firsts;
    for (std::uint64_t s = 0; s < 4; ++s)
        for (std::uint64_t i = 0; i < 4; ++i) firsts.insert(IonRandom(s, i << 32).Next());
    EXPECT_EQ(firsts.size(), 16u);
}

// Uniform numbers of two words and of one lie strictly inside (0, 1) (the history takes their
// logarithm), with the mean and variance of a uniform distribution.
TEST(IonRandom, UniformIsOpenAndUniform) {
    for (const bool oneWord : {false, true}) {
        IonRandom r(3, 9);
        constexpr int n = 200000;
        double sum = 0, sum2 = 0, low = 1, high = 0;
        for (int i = 0; i < n; ++i) {
            const double u = oneWord ? r.Uniform32() : r.Uniform();
            low = std::min(low, u);
            high = std::max(high, u);
            sum += u;
            sum2 += u * u;
        }
        EXPECT_GT(low, 0) << oneWord;
        EXPECT_LT(high, 1) << oneWord;
        EXPECT_NEAR(sum / n, 0.5, 5 * std::sqrt(1.0 / 12 / n)) << oneWord;
        EXPECT_NEAR(sum2 / n - (sum / n) * (sum / n), 1.0 / 12, 1e-3) << oneWord;
    }
}

}  // namespace
}  // namespace alpharange::transport
