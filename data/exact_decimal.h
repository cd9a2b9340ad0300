// The quick exact conversion of a short decimal to a double.
#pragma once

#include <cstdint>

namespace alpharange {

// mantissa × 10^power as the nearest double, when that is quick to get exactly: a mantissa
// up to 2^53 and a power of ten up to 22 are both exact in a double, so one multiplication
// or division rounds correctly (the same result std::from_chars gives).
// False when the decimal is outside that reach; the caller then takes the long way.
inline bool ShortDecimalToDouble(std::uint64_t mantissa, int power, double& value) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantissa > (std::uint64_t{1} << 53) || power < -22 || power > 22) return false;
    const double m = static_cast<double>(mantissa);
    value = power < 0 ? m / powers[-power] : m * powers[power];
    return true;
}

}  // namespace alpharange
