// A model of the shape of the electronic stopping of helium ions in an element below a few MeV,
// from the element's own physics, whose ratio to the published tables is what an element without
// a table takes from its neighbours (element_estimate.h).
//
// A slow ion loses energy in proportion to its velocity. In a Thomas-Fermi atom this is Lindhard
// and Scharff's stopping [LS61], with T the helium energy in keV and M1 its mass in u,
//     S_LS = 1.212 Z1^(7/6) Z2 / ((Z1^(2/3) + Z2^(2/3))^(3/2) M1^(1/2)) T^(1/2)
//            in eV / (1e15 atoms/cm2),
// which is smooth in Z2: the Thomas-Fermi atom has no shells, and its mean excitation energy is
// Bloch's I_B = I0 Z2 (I0 = 10 eV). An element's shells show in its own I, and its stopping at
// low velocities, where Bethe's logarithm tends to 2 m v^2 / I, scales as 1 / I; so the slow-ion
// stopping is taken as
//     S_slow = S_LS I_B / I.
// At higher velocities the stopping goes over to Bethe's logarithm with the element's own I, in
// the form that stays positive, S_fast = K z^2 (Z/A) / beta^2 ln(1 + 2 m c^2 beta^2 gamma^2 / I);
// the two combine as 1/S = 1/S_slow + 1/S_fast. This gives the shape, not the size: the tables'
// ratio to it is what varies smoothly in Z.
//
// The element's own shells also show in its proton stopping, measured for every element
// (proton_stopping.h): z^2 S_p at the same velocity is a second estimate of the shape, with
// errors of its own (helium's effective charge varies with Z2 as well), and from ProtonShapeFull
// on the model is the geometric mean of the two,
//     M = S_LS-model^(1 - w) (z^2 S_p)^w,   w = ProtonShapeWeight,
// with w rising from 0 at ProtonShapeStart to its value at ProtonShapeFull, in ln T with zero
// slope at both ends. Below ProtonShapeStart (2.5 keV/u), where the proton fit is an
// extrapolation in T^(1/2) of few measurements, the first estimate alone. By the leave-one-out
// of docs/model.md the mean halves the largest deviations of 0.1-1 MeV where either estimate
// alone misses by 10 % (the two errors are of opposite sign in most elements), and it is no
// better below 0.1 MeV.
#pragma once

#include "physics/material.h"

namespace alpharange::physics {

inline constexpr double BlochConstant = 10.0;  // eV, I0 of I_B = I0 Z

// Lindhard and Scharff's stopping of helium ions of energy t (MeV) in element z, MeV cm2/g.
double LindhardScharffStopping(int z, double t);

// The same for an ion of atomic number z1 and mass m1 (u): the slow recoils of a cascade.
double LindhardScharffIonStopping(int z1, double m1, int z, double t);

// Bethe's logarithm in its positive form for element (a material of one element, with its mean
// excitation energy) at t, MeV cm2/g.
double BetheLogarithmStopping(const Material& element, double t);

// 1/S = 1/slow + 1/fast.
double CombinedStopping(double slow, double fast);

inline constexpr double ProtonShapeStart = 0.01;  // MeV
inline constexpr double ProtonShapeFull = 0.1;    // MeV
inline constexpr double ProtonShapeWeight = 0.5;

// S_LS I_B / I combined with Bethe's logarithm, for element at t, MeV cm2/g.
double LindhardScharffShellModel(const Material& element, double t);

// The model above (both estimates of the shape) for element at t, MeV cm2/g.
double LowEnergyModelStopping(const Material& element, double t);

}  // namespace alpharange::physics
