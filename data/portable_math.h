// exp(x) - 1 and ln(1 + x) without cancellation, from exp and log alone, so that every C library
// whose exp and log agree (glibc without fused multiply-add, musl in the WebAssembly build) gives
// the very same doubles; the libraries' own expm1 and log1p differ in the last bit. Both follow
// the corrections of D. Goldberg, "What every computer scientist should know about
// floating-point arithmetic", ACM Computing Surveys 23 (1991), a few units in the last place.
#pragma once

#include <cmath>

namespace alpharange {

inline double ExpMinusOne(double x) {
    const double u = std::exp(x);
    if (u == 1.0) return x;
    const double um1 = u - 1.0;
    if (um1 == -1.0 || std::isinf(u) || x > 40) return um1;
    return um1 * x / std::log(u);
}

inline double LogOnePlus(double x) {
    const double u = 1.0 + x;
    if (u == 1.0) return x;
    if (std::isinf(u) || x > 1e15) return std::log(u);
    return std::log(u) * x / (u - 1.0);
}

}  // namespace alpharange
