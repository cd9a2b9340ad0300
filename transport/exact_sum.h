// A sum of doubles held exactly: a fixed-point integer wide enough for every finite double, so
// that adding the same values in any order, on any number of threads or machines, gives the same
// state bit for bit, and two sums merge without rounding. Rounded to a double only when read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace alpharange::transport {

class ExactSum {
  public:
    void Add(double v);  // v finite; a value that is not is ignored
    void Merge(const ExactSum& other);
    double Value() const;  // the sum rounded to a double
    bool operator==(const ExactSum& other) const;

    // The state as text (hexadecimal digits) and back; false for text that is not one.
    std::string Serialise() const;
    bool Deserialise(std::string_view text);

  private:
    static constexpr int kLimbs = 74;  // 32 bits each, 2^-1152 to 2^1216
    void Normalise() const;
    mutable std::array<std::int64_t, kLimbs> limbs_{};
    mutable std::uint32_t pending_ = 0;  // additions since the carries were last propagated
};

}  // namespace alpharange::transport
