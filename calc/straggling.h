// Energy-loss and range straggling of helium ions over one table: the variance of the energy of
// ions leaving a layer, and the variance of the range, from the straggling rate of the material
// (calc/straggling_rate.h) and the table's total stopping power S.
//
// Thick layer: with the mean energy falling along the path, a spread dE at depth x becomes
// dE S(E(x')) / S(E(x)) at x', so the variance obeys dOmega^2/dx = rate(E) - 2 S'(E) Omega^2,
// whose solution is
//     Omega^2_out = S(E_out)^2 [Omega^2_in / S(E_in)^2 + integral from E_out to E_in of
//                               rate(E) / S(E)^3 dE].
// Range: the ranges of ions of one entry energy E0 spread with variance
//     sigma_R^2 = integral from 0 to E0 of rate(E) / S(E)^3 dE,
// the spread of the path length (CSDA) from the fluctuation of energy loss alone; the lateral
// excursions of multiple scattering, which would spread the projected range further, are left
// out (the table's detour factor says how much they matter: 0.993 for 5 MeV alphas in water,
// 0.91 in gold). Both assume a Gaussian spread (energy loss a small part of the energy, or many
// collisions in each part of the path).
//
// The integral G(E) = integral from Energy(1) to E of rate / S^3 is computed once per table by
// 8-point Gauss-Legendre quadrature in ln E over the table's intervals (split where an element's
// correction steps to 1, and each into 8 parts), with S interpolated log-log between rows as the
// energy lookup does, and is then interpolated by cubic Hermite polynomials in ln E between
// those nodes: any layer's variance is within 1e-4 of a direct quadrature. Below Energy(1) S
// follows the power law through rows 1 and 2; the integral there is taken numerically over 48
// halvings of the energy and in closed form below them.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "calc/result.h"
#include "calc/straggling_rate.h"
#include "calc/table.h"
#include "physics/material.h"

namespace alpharange::calc {

class Straggling {
  public:
    Straggling() = default;  // over no table: use only what Build gives

    // Straggling over table, whose material has composition (fractions by weight adding up to
    // 1, atomic numbers 1 to 92). Fails for a composition that is empty or not so, and for a
    // table whose total stopping power leaves 1e-50 to 1e50 MeV cm2/g (the variances would not
    // be finite).
    static Result<Straggling> Build(const Table& table,
                                    const std::vector<physics::Constituent>& composition);

    // The straggling rate at energyMeV: MeV^2 cm^2/g.
    double RateMeV2Cm2PerG(double energyMeV) const { return rate_.MeV2Cm2PerG(energyMeV); }
    const StragglingRate& Rate() const { return rate_; }

    // The variance (MeV^2) of the exit energy of ions that entered a layer at eInMeV with
    // variance varianceInMeV2 and leave it with the mean energy eOutMeV. Both energies from
    // Energy(1) to Energy(122), eOutMeV <= eInMeV.
    double ExitVarianceMeV2(double eInMeV, double varianceInMeV2, double eOutMeV) const;

    // The variance of the range of ions of energy energyMeV (above 0, at most Energy(122)):
    // (g/cm2)^2. Below Energy(1) the stopping power follows the power law through rows 1 and 2.
    // When that power law rises as fast as E^0.45 or faster (heavy elements, whose nuclear
    // stopping still rises at Energy(1)), its integral from 0 would diverge where the law no
    // longer holds: the part below Energy(1) is then left out (it is less than Range(1)^2, as
    // the residual range there is less than Range(1)), and an energy below Energy(1) gives NaN.
    double RangeVarianceG2PerCm4(double energyMeV) const;

    // Whether the part below Energy(1) is included (see RangeVarianceG2PerCm4).
    bool LowEnergyTailStated() const { return tailStated_; }

    // The total stopping power as the variance uses it (MeV cm2/g): the table's, interpolated
    // log-log, at energyMeV above 0 and at most Energy(122).
    double StoppingMeVCm2PerG(double energyMeV) const { return At(energyMeV).stopping; }

  private:
    struct Interval {
        double logEnergy;    // ln E at the lower end
        double width;        // of the interval in ln E
        double cumulative;   // G at the lower end
        double rise;         // of G over the interval
        double slopeLower;   // dG / d ln E at the lower end, from inside
        double slopeUpper;   // dG / d ln E at the upper end, from inside
        double logStopping;  // ln S at the lower end
        double power;        // d ln S / d ln E in the interval
    };
    struct Point {
        std::size_t interval;  // the interval the energy falls in
        double local;          // G(E) less G at that interval's lower end
        double stopping;       // S(E)
    };
    Point At(double energyMeV) const;
    // The integral from 0 to the energy e^logEnergy, at or below Energy(1).
    double TailTo(double logEnergy) const;

    StragglingRate rate_;
    std::vector<Interval> intervals_;
    std::vector<double> lowerEnds_;  // ln E at each interval's lower end, for the search
    // A uniform grid over ln E from the first interval's lower end: each cell holds the interval
    // at its lower edge, so that finding an energy's interval is a look-up and a step or two.
    std::vector<std::uint32_t> cells_;
    double cellsPerLog_ = 0.0;
    double tail_ = 0.0;  // integral from 0 to Energy(1), or 0 when not stated
    bool tailStated_ = false;
    double logMinEnergy_ = 0.0;
    double logMinStopping_ = 0.0;
    double tailPower_ = 0.0;  // of S through rows 1 and 2
};

}  // namespace alpharange::calc
