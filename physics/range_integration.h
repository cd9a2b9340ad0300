// CSDA range and projected range on the energy grid.
//
// CSDA range R(T) = integral from 0 to T of dT' / S(T'), S the total mass stopping power.
// The integral runs over ln T' by the trapezoid rule on a fine grid that contains every grid
// energy (SubSteps steps between neighbouring grid energies, steps of 0.05 in ln T' below the
// first one down to 1e-9 MeV); below 1e-9 MeV the stopping power is taken as a power of T' with
// the local exponent, which the piece from 0 then gives in closed form.
//
// Projected range: the mean cosine of the direction after a path s is exp(-int K ds') with
// K the transport cross section per gram of elastic nuclear scattering (Lewis), so the mean
// projected range is  X(T) = integral from 0 to T of exp(-(G(T') - G(T))) dT' / S(T'),
// G(T) = integral from T to infinity of K dT'' / S(T''). It is accumulated upward in energy with
// the same grid, in a form that never overflows.
#pragma once

#include <array>
#include <functional>

#include "energy_grid.h"

namespace alpharange::physics {

inline constexpr int SubSteps = 16;

struct RangeResult {
    std::array<double, GridSize> csda{};
    std::array<double, GridSize> projected{};
};

// totalStopping(T) in MeV cm2/g, transport(T) in cm2/g.
RangeResult IntegrateRanges(const std::function<double(double)>& totalStopping,
                            const std::function<double(double)>& transport);

}  // namespace alpharange::physics
