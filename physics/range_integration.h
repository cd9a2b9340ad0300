// CSDA range and projected range on the energy grid.
//
// CSDA range R(T) = integral from E0 to T of dT' / S(T'), S the total mass stopping power and
// E0 = RangeEndEnergy = 20 eV, where the ion is taken to have stopped: below a few tens of eV a
// slowing-down picture no longer holds (it is the scale of atomic displacement and binding
// energies), and ending there matches the published ranges at 1 keV far better than a continuous
// slowing-down to 0 does. The integral runs over ln T' by the trapezoid rule on a fine grid that
// contains every grid energy (SubSteps steps between neighbouring grid energies, steps of at most
// 0.05 in ln T' below the first one, down to E0); the piece below the first grid energy is thus
// integrated explicitly with the model's own stopping power there.
//
// Projected range: the mean cosine of the direction after a path s is exp(-int K ds') with
// K the transport cross section per gram of elastic nuclear scattering (Lewis), so the mean
// projected range is  X(T) = integral from 0 to T of exp(-(G(T') - G(T))) dT' / S(T'),
// G(T) = integral from T to infinity of K dT'' / S(T''). It is accumulated upward in energy with
// the same grid, in a form that never overflows.
#pragma once

#include <array>
#include <functional>

#include "physics/energy_grid.h"

namespace alpharange::physics {

inline constexpr int SubSteps = 16;
inline constexpr double RangeEndEnergy = 2.0e-5;  // MeV

struct RangeResult {
    std::array<double, TableRows> csda{};  // row i at index i - 1
    std::array<double, TableRows> projected{};
};

// totalStopping(T) in MeV cm2/g, transport(T) in cm2/g.
RangeResult IntegrateRanges(const std::function<double(double)>& totalStopping,
                            const std::function<double(double)>& transport);

}  // namespace alpharange::physics
