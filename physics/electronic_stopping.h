// Electronic stopping power of helium ions.
//
// Above the low-energy end T1 of a material the stopping number of Bethe's formula for a charge-2
// ion with relativistic kinematics is used,
//     S = K z^2 (Z/A) / beta^2 * [ L0 - C/Z + z L1 + z^2 L2 - delta/2 + dL(T) ],
// L0 = ln(2 m c^2 beta^2 gamma^2 / I) - beta^2 - 1/2 ln(1 + 2 gamma m/M + (m/M)^2) (the finite
// largest energy transfer), C/Z the asymptotic shell correction, L1 the Barkas term, L2 the Bloch
// term, delta the density effect (Sternheimer-Peierls), and dL a residual stopping number, a
// Chebyshev series in ln T fitted per material, that carries the low-velocity part of the shell
// and Barkas corrections the asymptotic forms lack.
// Below T1 a smooth five-parameter form is used, S = S_lo S_hi / (S_lo + S_hi) with
// S_lo = A1 E^A2 and S_hi = (A3 / E) ln(1 + A4 / E + A5 E), E the kinetic energy in keV.
// Between T1 and the start T2 of the Bethe form, ln S is the cubic in ln T that takes the value and
// the slope of the low-energy form at T1 and those of the Bethe form at T2, so the two join
// continuously with a continuous slope.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "physics/material.h"

namespace alpharange::physics {

inline constexpr int ResidualTerms = 10;

using LowEnergyCoefficients = std::array<double, 5>;  // A1..A5, giving MeV cm2/g
using ResidualCoefficients = std::array<double, ResidualTerms>;

// The fitted parameters of one material or element.
struct ElectronicParameters {
    LowEnergyCoefficients low{};
    double lowEnd = 1.0;              // T1, MeV
    double betheStart = 2.0;          // T2, MeV
    ResidualCoefficients residual{};  // Chebyshev coefficients of dL
    // A compound whose low-energy stopping no single form follows takes the weighted sum
    // (1 - w) low + w low2 of two forms; w = 0 otherwise.
    LowEnergyCoefficients low2{};
    double low2Weight = 0;
};

// What the electronic stopping of a material is computed from: the low-energy form is a sum of
// weighted five-parameter forms (one for a fitted material, one per element by Bragg additivity).
struct ElectronicModel {
    std::vector<std::pair<double, LowEnergyCoefficients>> low;
    double lowEnd = 1.0;
    double betheStart = 2.0;
    ResidualCoefficients residual{};
};
ElectronicModel ModelOf(const ElectronicParameters& p);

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

// The residual stopping number dL(t) of a Chebyshev series.
double ResidualStoppingNumber(const ResidualCoefficients& c, double t);
// The Chebyshev argument of dL at t: ln t mapped so that 1 MeV -> -1 and 1000 MeV -> +1.
double ResidualArgument(double t);

// K z^2 (Z/A) / beta^2, MeV cm2/g per unit stopping number.
double BetheFactor(const Material& m, double t);

// The low-energy form alone, MeV cm2/g.
double LowEnergyStopping(const LowEnergyCoefficients& a, double t);
double LowEnergyStopping(const ElectronicModel& model, double t);

// The Bethe form with the residual stopping number, MeV cm2/g (may be <= 0 far below T1).
double BetheStopping(const Material& m, const ElectronicModel& p, double t);

// The electronic mass stopping power, MeV cm2/g.
double ElectronicStopping(const Material& m, const ElectronicModel& p, double t);

}  // namespace alpharange::physics
