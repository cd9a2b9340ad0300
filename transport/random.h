// The random numbers of one ion: a counter-based generator (Philox4x32 with ten rounds, J. K.
// Salmon et al., "Parallel random numbers: as easy as 1, 2, 3", SC11, 2011) keyed by the run's
// seed and counting from the ion's index. An ion's numbers therefore depend only on (seed, ion),
// whichever thread or process follows it and however a run is split.
#pragma once

#include <array>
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

class IonRandom {
  public:
    IonRandom(std::uint64_t seed, std::uint64_t ion)
        : key_{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)},
          counter_{0, 0, static_cast<std::uint32_t>(ion), static_cast<std::uint32_t>(ion >> 32)} {}

    // A double uniform in the open interval (0, 1): 52 random bits and half a step, exact.
    double Uniform() {
        const std::uint64_t a = Next() >> 6, b = Next() >> 6;
        return (static_cast<double>(a * 67108864u + b) + 0.5) * 0x1p-52;
    }

    std::uint32_t Next() {
        if (used_ == 4) {
            block_ = Philox4x32(counter_, key_);
            used_ = 0;
            if (++counter_[0] == 0) ++counter_[1];
        }
        return block_[used_++];
    }

  private:
    PhiloxKey key_;
    PhiloxCounter counter_;
    PhiloxCounter block_{};
    int used_ = 4;
};

}  // namespace alpharange::transport
