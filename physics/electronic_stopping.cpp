#include "physics/electronic_stopping.h"

#include <algorithm>
#include <cmath>

#include "data/portable_math.h"
#include "physics/constants.h"
#include "physics/density_effect.h"
#include "physics/elements.h"

namespace alpharange::physics {
namespace {

// Shell correction C (so that C/Z enters the stopping number) by the asymptotic formula in
// eta = beta gamma and I (eV); the formula holds for eta >= 0.13, and below it is held at its
// value there (the fitted residual stopping number takes over at lower speeds).
// Eq. (3) of docs/model.md; Barkas and Berger (1964).
double ShellCorrection(double eta, double iEv) {
    eta = std::max(eta, 0.13);
    const double e2 = 1 / (eta * eta);
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    return (0.422377 * e2 + 0.0304043 * e4 - 0.00038106 * e6) * 1e-6 * iEv * iEv +
           (3.858019 * e2 - 0.1667989 * e4 + 0.00157955 * e6) * 1e-9 * iEv * iEv * iEv;
}

// Barkas term L1 for target atomic number z2 at energy per mass unit e (keV/u):
// L1 = Llow Lhigh / (Llow + Lhigh), Llow = 0.001 e, Lhigh = 1.5 / e^0.4 + 45000 / (z2 e^1.6).
// p04 = keVPerU^0.4, so that keVPerU^1.6 = keVPerU^2 / p04.
// Eq. (4) of docs/model.md; Ashley, Ritchie and Brandt (1972).
double BarkasL1(double z2, double keVPerU, double p04) {
    const double low = 0.001 * keVPerU;
    const double high = 1.5 / p04 + 45000.0 * p04 / (z2 * keVPerU * keVPerU);
    return low * high / (low + high);
}

// Bloch term L2 = -y^2 sum 1 / (n (n^2 + y^2)), y = z alpha / beta.
// Eq. (5) of docs/model.md; Bloch (1933).
double BlochL2(double y) {
    // every curve of a Bragg sum asks at the same speed: keep the last answer
    thread_local double lastY = -1, lastL2 = 0;
    if (y == lastY) return lastL2;
    lastY = y;
    const double y2 = y * y;
    double sum = 0;
    for (int n = 1; n <= 60; ++n) sum += 1.0 / (n * (n * n + y2));
    // tail beyond n = 60: sum ~ 1 / (2 N^2)
    sum += 1.0 / (2.0 * 60.5 * 60.5);
    lastL2 = -y2 * sum;
    return lastL2;
}

}  // namespace

double Beta2(double t) {
    const double gamma = 1 + t / AlphaMass;
    return 1 - 1 / (gamma * gamma);
}

double BetheFactor(const Material& m, double t) {
    return BetheK * AlphaCharge * AlphaCharge * ElectronsPerGram(m) / Beta2(t);
}

// Eqs. (1) and (2) of docs/model.md; Bethe (1930, 1932).
StoppingNumber PhysicalStoppingNumber(const Material& m, double t) {
    const double gamma = 1 + t / AlphaMass;
    const double b2 = Beta2(t);
    const double eta = std::sqrt(b2) * gamma;
    const double iMeV = m.meanExcitationEnergy * 1e-6;
    const double ratio = ElectronMass / AlphaMass;
    StoppingNumber n{};
    n.l0 = std::log(2 * ElectronMass * b2 * gamma * gamma / iMeV) - b2 -
           0.5 * std::log(1 + 2 * gamma * ratio + ratio * ratio);
    // electron-weighted mean target atomic number for the shell and Barkas terms
    const double electrons = ElectronsPerGram(m);
    double zMean = 0;
    for (const auto& c : m.composition) {
        zMean += c.weight * c.z / Element(c.z).atomicWeight * c.z;
    }
    zMean /= electrons;
    n.shell = ShellCorrection(eta, m.meanExcitationEnergy) / zMean;
    double barkas = 0;
    const double keVPerU = t * 1000 / AlphaMassU;
    const double p04 = std::pow(keVPerU, 0.4);
    for (const auto& c : m.composition) {
        barkas += c.weight * c.z / Element(c.z).atomicWeight * BarkasL1(c.z, keVPerU, p04);
    }
    n.barkas = AlphaCharge * barkas / electrons;
    n.bloch = AlphaCharge * AlphaCharge * BlochL2(AlphaCharge * FineStructure / std::sqrt(b2));
    n.density = DensityEffect(m, eta) / 2;
    return n;
}

double ChebyshevSeries(const double* c, int n, double u) {
    if (n <= 0) return 0;
    double b1 = 0, b2 = 0;
    for (int k = n - 1; k >= 1; --k) {
        const double b0 = 2 * u * b1 - b2 + c[k];
        b2 = b1;
        b1 = b0;
    }
    return u * b1 - b2 + c[0];
}

double ChebyshevSlope(const double* c, int n, double u) {
    // d T_k / du = k U_{k-1}(u), U the Chebyshev polynomials of the second kind
    double sum = 0, uPrevious = 0, uCurrent = 1;
    for (int k = 1; k < n; ++k) {
        sum += c[k] * k * uCurrent;
        const double next = 2 * u * uCurrent - uPrevious;
        uPrevious = uCurrent;
        uCurrent = next;
    }
    return sum;
}

double LowArgument(double t, double t1) {
    const double a = std::log(LowStart), b = std::log(t1);
    return (2 * std::log(t) - a - b) / (b - a);
}

double ResidualArgument(double t, double t2) {
    const double a = std::log(t2), b = std::log(ResidualTop);
    return (2 * std::log(t) - a - b) / (b - a);
}

double ResidualStoppingNumber(const ElectronicParameters& p, double t) {
    const int n = p.residualTerms;
    if (t <= p.betheStart) return ChebyshevSeries(p.residual.data(), n, -1.0);
    if (t <= ResidualTop)
        return ChebyshevSeries(p.residual.data(), n, ResidualArgument(t, p.betheStart));
    // above the fit interval: the value and slope at its top, levelling off over kLevel in ln T
    constexpr double kLevel = 0.5;
    const double top = ChebyshevSeries(p.residual.data(), n, 1.0);
    const double du = 1e-6;
    const double slopeU = (top - ChebyshevSeries(p.residual.data(), n, 1.0 - du)) / du;
    const double slope = slopeU * 2 / (std::log(ResidualTop) - std::log(p.betheStart));
    const double x = std::log(t / ResidualTop);
    return top + slope * kLevel * -ExpMinusOne(-x / kLevel);
}

double LowEnergySlope(const ElectronicParameters& p, double t) {
    const double span = std::log(p.lowEnd) - std::log(LowStart);
    const int n = p.lowTerms;
    const double atStart = ChebyshevSlope(p.low.data(), n, -1.0) * 2 / span;
    if (t >= LowStart) return ChebyshevSlope(p.low.data(), n, LowArgument(t, p.lowEnd)) * 2 / span;
    return p.lowSlope + (atStart - p.lowSlope) * std::exp(std::log(t / LowStart) / LowBlend);
}

// Eqs. (7) and (8) of docs/model.md.
double LowEnergyStopping(const ElectronicParameters& p, double t) {
    const int n = p.lowTerms;
    if (t >= LowStart) return std::exp(ChebyshevSeries(p.low.data(), n, LowArgument(t, p.lowEnd)));
    // below the fit window the slope d ln S / d ln T goes from the series' own at LowStart to
    // lowSlope as exp(x / LowBlend), x = ln(T / LowStart); this is its integral
    const double x = std::log(t / LowStart);
    const double atStart =
        ChebyshevSlope(p.low.data(), n, -1.0) * 2 / (std::log(p.lowEnd) - std::log(LowStart));
    return std::exp(ChebyshevSeries(p.low.data(), n, -1.0) + p.lowSlope * x +
                    (atStart - p.lowSlope) * LowBlend * ExpMinusOne(x / LowBlend));
}

double BetheStopping(const Material& m, const ElectronicParameters& p, double t) {
    return BetheFactor(m, t) *
           (PhysicalStoppingNumber(m, t).Total() + ResidualStoppingNumber(p, t));
}

double CurveStopping(const Material& m, const ElectronicParameters& p, double t) {
    const double t1 = p.lowEnd;
    const double t2 = std::max(p.betheStart, p.lowEnd);
    if (t <= t1) return LowEnergyStopping(p, t);
    if (t >= t2) return BetheStopping(m, p, t);
    // cubic Hermite in (ln T, ln S) between the two forms, with each form's own slope at its
    // end: the series' exactly, the Bethe form's by a one-sided difference from above (below T2
    // the residual is held constant, so a difference across T2 would mix in a slope it never has)
    constexpr double d = 1e-3;
    const double x1 = std::log(t1), x2 = std::log(t2), h = x2 - x1;
    const double y1 = std::log(LowEnergyStopping(p, t1));
    const double m1 = LowEnergySlope(p, t1);
    const double b2 = BetheStopping(m, p, t2);
    const double bUp = BetheStopping(m, p, t2 * std::exp(d));
    const double bUp2 = BetheStopping(m, p, t2 * std::exp(2 * d));
    if (!(b2 > 0 && bUp > 0 && bUp2 > 0)) return LowEnergyStopping(p, t);
    const double y2 = std::log(b2);
    const double m2 = (-3 * y2 + 4 * std::log(bUp) - std::log(bUp2)) / (2 * d);
    const double u = (std::log(t) - x1) / h;
    const double u2 = u * u, u3 = u2 * u;
    const double y = (2 * u3 - 3 * u2 + 1) * y1 + (u3 - 2 * u2 + u) * h * m1 +
                     (-2 * u3 + 3 * u2) * y2 + (u3 - u2) * h * m2;
    return std::exp(y);
}

}  // namespace alpharange::physics
