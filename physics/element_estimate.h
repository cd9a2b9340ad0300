// The electronic stopping of helium ions in an element without a curve of its own.
//
// The element keeps its own physics; only what varies smoothly with Z once that physics is taken
// out comes from its nearest neighbours of the same phase with tables of their own, each with
// the weight w_k of the straight line in Z through them (StraightLineWeights):
//   - from LowStart up to EstimateJoinStart, the element's own low-energy model M_Z(T)
//     (low_energy_model.h) times its neighbours' ratio of curve to model,
//         S_low = M_Z(T) prod_k (S_k(T) / M_k(T))^w_k,
//     over the nearest neighbour on either side (EstimateLowNeighboursPerSide); below LowStart
//     its slope d ln S / d ln T goes over to the neighbours' far exponent as a fitted curve's
//     does (electronic_stopping.h);
//   - from EstimateJoinEnd up, Bethe's formula with the element's own mean excitation energy and
//     its own shell, Barkas and Bloch corrections (electronic_stopping.h) plus the residual
//     stopping number its neighbours' curves leave at the same energy, over two neighbours on
//     either side (EstimateNeighboursPerSide):
//         S_high = K z^2 (Z/A) / beta^2 [L_Z(T) + sum_k w_k dL_k(T)],
//         dL_k(T) = S_k(T) / (K z^2 (Z/A)_k / beta^2) - L_k(T);
//   - in between, ln S goes from ln S_low to ln S_high with a weight that rises from 0 to 1 in
//     ln T with zero slope at both ends.
// The other forms compared by the same leave-one-out measured worse (docs/model.md).
#pragma once

#include <span>
#include <vector>

#include "physics/compound_correction.h"
#include "physics/electronic_stopping.h"
#include "physics/low_energy_model.h"
#include "physics/material.h"

namespace alpharange::physics {

inline constexpr double EstimateJoinStart = 2.0;                // MeV
inline constexpr double EstimateJoinEnd = 8.0;                  // MeV
inline constexpr std::size_t EstimateNeighboursPerSide = 2;     // of the residual stopping number
inline constexpr std::size_t EstimateLowNeighboursPerSide = 1;  // of the ratio below the join

// One neighbour of an estimated element: as a material of its own, its fitted curve and its
// weight.
struct EstimateNeighbour {
    Material element;
    ElectronicParameters curve;
    double weight = 0;
};

// The weight of the high-energy form in the join: 0 up to EstimateJoinStart, 1 from
// EstimateJoinEnd, between them rising in ln T with zero slope at both ends.
double EstimateJoinWeight(double t);

// What the estimate of one element is made from, neighbours in order of Z.
struct ElementEstimate {
    std::vector<EstimateNeighbour> neighbours;     // of the residual stopping number
    std::vector<EstimateNeighbour> lowNeighbours;  // of the ratio to the low-energy model
    // the model of the shape at low energies whose ratio to the tables is interpolated
    double (*lowModel)(const Material& element, double t) = LowEnergyModelStopping;
};

// The weights of a straight line in Z through the points (zs, values), evaluated at z, by least
// squares: sum of w_k values_k. Two points give the linear interpolation; a single one weight 1.
std::vector<double> StraightLineWeights(const std::vector<int>& zs, int z);

// The expected error of an element's estimate per energy band: median and largest over the
// elements with tables of each one's largest deviation, each computed as if it had no table
// (leave-one-out; fitted_parameters.cpp, written by alpharange-fit).
std::span<const ExpectedBandError> ElementExpectedError();

// The electronic mass stopping power of element (a material of one element, with its own mean
// excitation energy) at t, MeV cm2/g.
double EstimatedStopping(const Material& element, const ElementEstimate& e, double t);

}  // namespace alpharange::physics
