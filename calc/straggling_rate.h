// The rate at which the variance of a helium ion's energy loss grows along its path: Bohr's
// variance with its relativistic factor and the Lindhard-Scharff low-energy correction, summed
// over the material's elements.
//
// Bohr: a charge z crossing N Z2 electrons per unit area gains the variance 4 pi z^2 e^4 N Z2
// per unit path; per unit mass thickness that is 4 pi z^2 e^4 N_A sum(w Z / A), in MeV^2 cm^2/g.
// The second moment of the free-electron energy-transfer spectrum of a spin-0 ion up to the
// kinematic maximum adds the factor gamma^2 (1 - beta^2 / 2): 1.027 at 100 MeV, 1.30 at 1 GeV.
//
// Low and intermediate energies: J. Lindhard and M. Scharff, Mat. Fys. Medd. Dan. Vid. Selsk.
// 27, no. 15 (1953). With chi = v^2 / (Z2 v0^2) (v0 the Bohr velocity, alpha c), an element's
// share of the variance is multiplied by L(chi) / 2 for chi < 3, with
// L(chi) = 1.36 chi^(1/2) - 0.016 chi^(3/2), and by 1 from chi = 3 on. The factor grows as
// chi^(1/2) at low velocity (the inner electrons take ever less part), reaches 1 near
// chi = 2.3, stands up to 14 % above 1 just below chi = 3 and then steps back to 1, as the
// published form has it. For a compound each element is corrected with its own Z2 (Bragg
// additivity of the variance), so chemical binding is not represented.
//
// Not included: nuclear straggling, the spread from charge exchange of the helium ion (both
// matter below about 0.5 MeV/u) and the binding terms beyond the correction. Expected accuracy of
// the variance: a few per cent where the correction is 1; an estimate, 10-30 %, where it acts.
#pragma once

#include <vector>

#include "physics/material.h"

namespace alpharange::calc {

// The Lindhard-Scharff factor at the reduced velocity chi = v^2 / (Z2 v0^2) (chi >= 0).
double LindhardScharffFactor(double chi);

// (v / v0)^2 of a helium-4 ion of kinetic energy energyMeV, relativistically.
double VelocitySquaredInBohrUnits(double energyMeV);

// The kinetic energy (MeV) of a helium-4 ion at which (v / v0)^2 equals velocitySquared.
double EnergyAtVelocitySquared(double velocitySquared);

class StragglingRate {
  public:
    StragglingRate() = default;  // no material: a rate of 0

    // composition: fractions by weight adding up to 1, atomic numbers 1 to 92.
    explicit StragglingRate(const std::vector<physics::Constituent>& composition);

    // Bohr's variance per unit mass thickness, without the relativistic factor and the
    // correction: MeV^2 cm^2/g.
    double BohrMeV2Cm2PerG() const { return bohr_; }

    // The rate at energyMeV with both: MeV^2 cm^2/g.
    double MeV2Cm2PerG(double energyMeV) const;

    // The energies (MeV) at which one element's correction steps to 1 (chi = 3), ascending.
    const std::vector<double>& CorrectionSteps() const { return steps_; }

  private:
    struct Part {
        double bohr;          // this element's share of Bohr's variance, MeV^2 cm^2/g
        double inverseZ;      // 1 / Z2: chi per unit of (v / v0)^2
        double stepVelocity;  // (v / v0)^2 at chi = 3
    };
    std::vector<Part> parts_;
    std::vector<double> steps_;
    double bohr_ = 0.0;
};

}  // namespace alpharange::calc
