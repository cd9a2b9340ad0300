// The elastic scattering cross section of a helium ion off a nucleus: Rutherford's in the
// laboratory, its correction for the screening of the nuclear charge by the electrons, and where
// nuclear forces make it depart from Rutherford's.
#pragma once

namespace alpharange::ion_beam {

// The screening correction applied to Rutherford's cross section.
enum class Screening { None, Andersen, LEcuyer };

struct Collision {
    int z1 = 2;
    double m1 = 4.001506179;  // u: the helium-4 nucleus
    int z2 = 0;
    double m2 = 0;  // u
};

// Rutherford's cross section in the laboratory frame (Eq. 3 of docs/ion_beam.md), mb/sr, at
// laboratory energy eMeV and angle theta (radians), for the solution of kinematic factor k
// (ion_beam/kinematics.h):
//     dsigma/dOmega = (z1 z2 e^2 / 4E)^2 4 / sin^4 theta
//                     [sqrt(1 - x^2 sin^2 theta) +- cos theta]^2 / sqrt(1 - x^2 sin^2 theta),
// x = m1/m2, with the sign of the solution.
double RutherfordMbPerSr(const Collision& c, double eMeV, double theta, double k);

// The screening factor F by which the Rutherford cross section is multiplied (Eqs. 4-5):
// Andersen et al. (1980) with the centre-of-mass energy and angle, or L'Ecuyer et al. (1979),
// F = 1 - 0.049 z1 z2^(4/3) / E_cm(keV). 1 for Screening::None.
double ScreeningFactor(Screening screening, const Collision& c, double eMeV, double theta,
                       double k);

// The screened cross section of one collision at one angle and solution, as a function of the
// energy: what does not depend on the energy (the angular factor of Eq. 3, the centre-of-mass
// angle and the constants of Eqs. 4-5) is computed once, since a spectrum asks for it at every
// slab of every isotope. RutherfordMbPerSr and ScreeningFactor are this.
class ScreenedCrossSection {
  public:
    ScreenedCrossSection(Screening screening, const Collision& c, double theta, double k);
    double RutherfordMbPerSr(double eMeV) const {
        const double a = charges_ / eMeV;
        return a * a * angular_;
    }
    double Factor(double eMeV) const;
    // Rutherford's times the screening factor, cm2/sr.
    double Cm2PerSr(double eMeV) const { return RutherfordMbPerSr(eMeV) * 1e-27 * Factor(eMeV); }

  private:
    Screening screening_;
    double charges_ = 0;   // z1 z2 e^2 / 4, MeV cm
    double angular_ = 0;   // 4 / sin^4 theta [...]^2 / sqrt(...), per mb
    double cmShare_ = 0;   // m2 / (m1 + m2): E_cm / E
    double v1KeV_ = 0;     // Andersen's V1
    double halfSine_ = 0;  // sin(t / 2), t the centre-of-mass angle
    double lEcuyer_ = 0;   // 0.049 z1 z2^(4/3)
};

// The laboratory energy in MeV above which helium-4 backscattering (near 170 degrees) off element
// z2 departs from Rutherford's cross section, by the linear estimate of Bozoian, Hubbard and
// Nastasi (1990): E_NR = 0.25 z2 + 0.4 MeV (Eq. 6).
double NonRutherfordOnsetMeV(int z2);

}  // namespace alpharange::ion_beam
