// The random numbers of one ion: a counter-based generator (Philox4x32 with ten rounds, J. K.
// Salmon et al., "Parallel random numbers: as easy as 1, 2, 3", SC11, 2011) keyed by the run's
// seed and counting from the ion's index. An ion's numbers therefore depend only on (seed, ion),
// whichever thread or process follows it and however a run is split.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace alpharange::transport {

using PhiloxCounter = std::array<std::uint32_t, 4>;
using PhiloxKey = std::array<std::uint32_t, 2>;

// One block of Philox4x32-10: ten rounds of the two 32-bit multiplications and the Weyl-stepped
// key, applied to counter.
inline PhiloxCounter Philox4x32(PhiloxCounter c, PhiloxKey k) {
    for (int round = 0; round < 10; ++round) {
        const std::uint64_t p0 = std::uint64_t{0xD2511F53u} * c[0];
        const std::uint64_t p1 = std::uint64_t{0xCD9E8D57u} * c[2];
        c = {static_cast<std::uint32_t>(p1 >> 32) ^ c[1] ^ k[0], static_cast<std::uint32_t>(p1),
             static_cast<std::uint32_t>(p0 >> 32) ^ c[3] ^ k[1], static_cast<std::uint32_t>(p0)};
        k[0] += 0x9E3779B9u;
        k[1] += 0xBB67AE85u;
    }
    return c;
}

// Philox4x32-10 of the kPhiloxLanes consecutive counters from c (the first word counting, its
// carry going into the second), written block after block into out: the blocks Philox4x32 gives
// one at a time, computed side by side in plain loops over the lanes that the compiler keeps in
// vector registers (about twice as fast as one block after another).
inline constexpr int kPhiloxLanes = 8;
using PhiloxWords = std::array<std::uint32_t, 4 * kPhiloxLanes>;

inline void PhiloxBlocks(const PhiloxCounter& c, PhiloxKey k, PhiloxWords& out) {
    std::uint32_t x0[kPhiloxLanes], x1[kPhiloxLanes], x2[kPhiloxLanes], x3[kPhiloxLanes];
    for (int j = 0; j < kPhiloxLanes; ++j) {
        x0[j] = c[0] + static_cast<std::uint32_t>(j);
        x1[j] = c[1] + (x0[j] < c[0] ? 1u : 0u);
        x2[j] = c[2];
        x3[j] = c[3];
    }
    for (int round = 0; round < 10; ++round) {
        for (int j = 0; j < kPhiloxLanes; ++j) {
            const std::uint64_t p0 = std::uint64_t{0xD2511F53u} * x0[j];
            const std::uint64_t p1 = std::uint64_t{0xCD9E8D57u} * x2[j];
            const std::uint32_t y0 = static_cast<std::uint32_t>(p1 >> 32) ^ x1[j] ^ k[0];
            const std::uint32_t y2 = static_cast<std::uint32_t>(p0 >> 32) ^ x3[j] ^ k[1];
            x1[j] = static_cast<std::uint32_t>(p1);
            x3[j] = static_cast<std::uint32_t>(p0);
            x0[j] = y0;
            x2[j] = y2;
        }
        k[0] += 0x9E3779B9u;
        k[1] += 0xBB67AE85u;
    }
    for (int j = 0; j < kPhiloxLanes; ++j) {
        const auto at = static_cast<std::size_t>(4 * j);
        out[at] = x0[j];
        out[at + 1] = x1[j];
        out[at + 2] = x2[j];
        out[at + 3] = x3[j];
    }
}

class IonRandom {
  public:
    IonRandom(std::uint64_t seed, std::uint64_t ion)
        : key_{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)},
          counter_{0, 0, static_cast<std::uint32_t>(ion), static_cast<std::uint32_t>(ion >> 32)} {}

    // A double uniform in the open interval (0, 1): 52 random bits and half a step, exact.
    // U_52 of Eq. (10) of docs/transport.md.
    double Uniform() {
        const std::uint64_t a = Next() >> 6, b = Next() >> 6;
        return (static_cast<double>(a * 67108864u + b) + 0.5) * 0x1p-52;
    }

    // A double uniform in (0, 1) from one word: 32 bits and half a step, for draws where a step of
    // 2^-32 is far below what a run can resolve (an impact parameter, an exponential's argument).
    // U of Eq. (10) of docs/transport.md.
    double Uniform32() { return (static_cast<double>(Next()) + 0.5) * 0x1p-32; }

    // The words of the blocks of counters (0, 0, ion), (1, 0, ion), ... in turn. They are made
    // kPhiloxLanes blocks at a time; an ion leaves at most the rest of one batch unread.
    std::uint32_t Next() {
        if (used_ == words_.size()) {
            PhiloxBlocks(counter_, key_, words_);
            used_ = 0;
            const std::uint32_t before = counter_[0];
            counter_[0] += kPhiloxLanes;
            if (counter_[0] < before) ++counter_[1];
        }
        return words_[used_++];
    }

  private:
    PhiloxKey key_;
    PhiloxCounter counter_;
    PhiloxWords words_{};
    std::size_t used_ = 4 * kPhiloxLanes;
};

}  // namespace alpharange::transport
