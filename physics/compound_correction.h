// The correction of a Bragg sum of element curves for chemical binding and phase.
//
// A compound's electronic stopping power is S = S_B exp(k(T)), S_B the sum by weight of its
// elements' whole stopping curves, and
//     k(T) = (1 - w(T)) [ sum_g s_g(T) a_g(T) + ln(I / I_B) a_I(T) ] + w(T) ln(1 + dL(T) / L_B(T)).
// s_g(T) is the share of S_B carried by the atoms of group g (H, C, N, O and all other elements,
// each in the condensed or the gas phase of the compound; H, N and O in a gas take none, their
// element tables being their gases), beside the saturation of the compound's carbon
// s_C (n_H / n_C - 1) (n the numbers of atoms) and, once more, the share of the atoms heavier than
// argon (their inner shells bind unlike those of the light elements; the term is held to the
// other elements' by the same ridge as every term); a_g(T) and a_I(T) are piecewise
// linear in ln T between the knot energies, fitted by linear least squares to the published
// compound tables (alpharange-fit); ln(I / I_B) compares the compound's mean excitation energy with
// that of its element curves (Bragg's rule on ln I, electron-weighted). Above a few MeV Bethe's
// formula with the compound's own mean excitation energy and shell correction takes over: dL is the
// difference of the compound's physical stopping number from the electron-weighted ones of its
// element curves, L_B = S_B / (K z^2 Z/A / beta^2) the stopping number of the Bragg sum, and the
// weight w(T) rises smoothly from 0 at TakeoverStart to 1 at TakeoverEnd.
#pragma once

#include <array>
#include <span>

#include "physics/material.h"

namespace alpharange::physics {

inline constexpr int CorrectionKnots = 8;
inline constexpr std::array<double, CorrectionKnots> CorrectionKnotEnergies{
    0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1.0, 3.0};  // MeV
inline constexpr double TakeoverStart = 1.0;        // MeV
inline constexpr double TakeoverEnd = 4.0;          // MeV

// Feature g: 2 * group + (gas ? 1 : 0) for the groups H, C, N, O, other; then the I feature.
inline constexpr int CorrectionGroups = 5;
// then the saturation of carbon, s_C (n_H / n_C - 1) by atom numbers, condensed and gas
inline constexpr int SaturationFeature = 2 * CorrectionGroups;
// then the share of the atoms heavier than argon once more, condensed and gas, so that their term
// may part from that of the other elements where the data ask for it
inline constexpr int HeavyFeature = SaturationFeature + 2;
inline constexpr int HeavyAbove = 18;
inline constexpr int CorrectionFeatures = 2 * CorrectionGroups + 5;
inline constexpr int IFeature = CorrectionFeatures - 1;

struct CorrectionCoefficients {
    std::array<std::array<double, CorrectionKnots>, CorrectionFeatures> a{};  // a[feature][knot]
};

// The coefficients fitted to the published compounds (fitted_parameters.cpp).
const CorrectionCoefficients& FittedCorrectionCoefficients();

// The feature of the atoms of element z in a material of the given phase, or -1 for H, N and O in
// a gas: their element tables are their gases, so they take no term (features 1, 5 and 7 stay 0).
int CorrectionFeatureOf(int z, Phase phase);

// The weight of knot k at t: the piecewise linear interpolation in ln T, held flat outside.
double KnotWeight(int k, double t);

// w(T) above.
double TakeoverWeight(double t);

// The name of a feature, e.g. "H (condensed)", "I".
const char* CorrectionFeatureName(int feature);

// The expected error of a table computed from a composition in one energy band: the median and
// the largest over the published compounds of each compound's largest deviation in the band, each
// compound computed from element curves and a correction fitted without it (leave-one-out),
// with each compound's published mean excitation energy or, ruleI, with the rule's
// (mean_excitation.h), as a table whose I is not given is computed.
struct ExpectedBandError {
    double lower, upper;  // MeV
    double totalMedian, totalLargest;
    double csdaMedian, csdaLargest;
};
std::span<const ExpectedBandError> CompositionExpectedError(bool ruleI = false);

// What the correction of one material is computed from.
struct CompoundCorrection {
    bool active = false;
    CorrectionCoefficients coefficients;
    double logIRatio = 0;  // ln(I / I_B)
};

}  // namespace alpharange::physics
