#include "transport/sublimation.h"

#include <array>

namespace alpharange::transport {

std::optional<double> HeatOfSublimationEv(int z) {
    // by atomic number from 1; 0 where the table lists none
    static constexpr std::array<double, 92> kEv = {
        0,     0,     1.63, 3.32, 5.81, 7.37, 4.92, 2.60,  0.84, 0.020,  // H to Ne
        1.113, 1.51,  3.39, 4.63, 3.43, 2.85, 1.40, 0.080,               // Na to Ar
        0.934, 1.84,  3.90, 4.85, 5.31, 4.10, 2.92, 4.28,  4.39, 4.44,   // K to Ni
        3.49,  1.35,  2.81, 3.85, 2.96, 2.46, 1.22, 0.116,               // Cu to Kr
        0.852, 1.72,  4.37, 6.25, 7.57, 6.82, 6.85, 6.74,  5.75, 3.89,   // Rb to Pd
        2.95,  1.16,  2.52, 3.14, 2.75, 2.19, 1.11, 0.16,                // Ag to Xe
        0.804, 1.90,  4.47, 4.32, 3.70, 3.40, 0,    2.14,  1.86, 4.14,   // Cs to Gd
        4.05,  3.04,  3.14, 3.29, 2.42, 1.60, 4.43, 6.44,  8.10, 8.90,   // Tb to W
        8.03,  8.17,  6.94, 5.84, 3.81, 0.67, 1.88, 2.03,  2.18, 1.50,   // Re to Po
        0,     0.202, 0,    1.66, 4.25, 6.20, 0,    5.55,                // At to U
    };
    if (z < 1 || z > static_cast<int>(kEv.size())) return std::nullopt;
    const double ev = kEv[static_cast<std::size_t>(z - 1)];
    if (ev == 0) return std::nullopt;
    return ev;
}

}  // namespace alpharange::transport
