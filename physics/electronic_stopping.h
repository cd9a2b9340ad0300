// Electronic stopping power of helium ions along one fitted curve.
//
// Above the start T2 of a curve's Bethe form the stopping number of Bethe's formula for a
// charge-2 ion with relativistic kinematics is used,
//     S = K z^2 (Z/A) / beta^2 * [ L0 - C/Z + z L1 + z^2 L2 - delta/2 + dL(T) ],
// L0 = ln(2 m c^2 beta^2 gamma^2 / I) - beta^2 - 1/2 ln(1 + 2 gamma m/M + (m/M)^2) (the finite
// largest energy transfer), C/Z the asymptotic shell correction, L1 the Barkas term, L2 the Bloch
// term, delta the density effect (Sternheimer-Peierls), and dL a residual stopping number that
// carries the low-velocity part of the shell and Barkas corrections the asymptotic forms lack.
// dL is a short Chebyshev series in ln T over the curve's own fit interval [T2, ResidualTop]; above
// ResidualTop it levels off (value and slope continuous, tending to a constant), below T2 it is
// held at its value there.
// Below the low-energy end T1, ln S is a short Chebyshev series in ln T over [LowStart, T1], the
// fit window of the published tables; below LowStart it continues from the series' value and slope
// there, its slope d ln S / d ln T tending to lowSlope over about LowBlend in ln T (lowSlope fitted
// to the published CSDA range at LowStart, which is all the stopping below LowStart is known by).
// Between T1 and T2, ln S is the cubic in ln T that takes the value and the slope of the low-energy
// series at T1 and those of the Bethe form at T2 (each form's slope taken on its own side), so the
// curve and its slope d ln S / d ln T are continuous at LowStart, T1 and T2.
#pragma once

#include <array>

#include "physics/material.h"

namespace alpharange::physics {

inline constexpr int MaxLowTerms = 12;
inline constexpr int MaxResidualTerms = 8;
inline constexpr double LowStart = 1e-3;       // MeV, lower end of the low-energy series
inline constexpr double ResidualTop = 1000.0;  // MeV, upper end of every residual series
inline constexpr double LowBlend = 1.0;        // in ln T, below LowStart: see LowEnergyStopping

// The energies the model is built and tested for: fitted from LowStart to ResidualTop, checked
// (positive, smooth, falling towards the minimum of ionisation) up to ModelTop.
inline constexpr double ModelTop = 10000.0;  // MeV

// The fitted parameters of one curve (a material's or an element's).
struct ElectronicParameters {
    std::array<double, MaxLowTerms> low{};  // Chebyshev coefficients of ln S (MeV cm2/g)
    int lowTerms = 0;
    double lowSlope = 0.5;                            // d ln S / d ln T far below LowStart
    double lowEnd = 1.0;                              // T1, MeV
    double betheStart = 2.0;                          // T2, MeV
    std::array<double, MaxResidualTerms> residual{};  // Chebyshev coefficients of dL
    int residualTerms = 0;
};

// Kinematics of a helium ion of kinetic energy t (MeV).
double Beta2(double t);

// The pieces of the stopping number at kinetic energy t (MeV) for material m.
struct StoppingNumber {
    double l0;       // leading term with the largest-energy-transfer factor
    double shell;    // C/Z, subtracted
    double barkas;   // z L1, added
    double bloch;    // z^2 L2, added (negative)
    double density;  // delta/2, subtracted
    double Total() const { return l0 - shell + barkas + bloch - density; }
};
StoppingNumber PhysicalStoppingNumber(const Material& m, double t);

// Sum of c[k] T_k(u) for k < n (Clenshaw), and its derivative in u.
double ChebyshevSeries(const double* c, int n, double u);
double ChebyshevSlope(const double* c, int n, double u);

// The Chebyshev argument of the low-energy series at t, for a series ending at t1.
double LowArgument(double t, double t1);
// The Chebyshev argument of the residual series at t, for a series starting at t2.
double ResidualArgument(double t, double t2);

// The residual stopping number dL(t) of a curve.
double ResidualStoppingNumber(const ElectronicParameters& p, double t);

// K z^2 (Z/A) / beta^2, MeV cm2/g per unit stopping number.
double BetheFactor(const Material& m, double t);

// The low-energy series alone (with its continuation below LowStart), MeV cm2/g, and its slope
// d ln S / d ln T.
double LowEnergyStopping(const ElectronicParameters& p, double t);
double LowEnergySlope(const ElectronicParameters& p, double t);

// The Bethe form with the residual stopping number, MeV cm2/g (may be <= 0 far below T1).
double BetheStopping(const Material& m, const ElectronicParameters& p, double t);

// The electronic mass stopping power of material m along curve p, MeV cm2/g.
double CurveStopping(const Material& m, const ElectronicParameters& p, double t);

}  // namespace alpharange::physics
