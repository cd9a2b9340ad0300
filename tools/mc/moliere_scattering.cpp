#include "tools/mc/moliere_scattering.h"

#include <algorithm>
#include <cmath>

#include "calc/columns.h"
#include "physics/constants.h"
#include "physics/elements.h"
#include "physics/nuclear_stopping.h"

namespace alpharange::tools {
namespace {

using physics::AlphaMass;

// hbar c = e^2 / alpha, MeV cm
constexpr double kHbarC = physics::CoulombE2 / physics::FineStructure;

struct Kinematics {
    double pc, beta;
};

Kinematics At(double t) {
    const double pc = std::sqrt(t * (t + 2 * AlphaMass));
    return {pc, pc / (t + AlphaMass)};
}

// (1 / n!) integral_0^inf du v J1(v u) exp(-u^2 / 4) [(u^2 / 4) ln(u^2 / 4)]^n, the n-th term's
// share below v, by Simpson's rule to u = 14 (exp(-49) beyond).
double CumulativeTerm(int n, double v) {
    constexpr int steps = 2800;
    constexpr double top = 14;
    const double h = top / steps;
    double sum = 0;
    for (int k = 1; k <= steps; ++k) {  // the integrand is 0 at u = 0
        const double u = k * h, q = 0.25 * u * u;
        const double term = std::pow(q * std::log(q), n);
        sum += v * std::cyl_bessel_j(1.0, v * u) * std::exp(-q) * term *
               (k == steps ? 1 : (k % 2 ? 4 : 2));
    }
    return sum * h / 3 / std::tgamma(n + 1.0);
}

}  // namespace

// Eq. (12) of docs/transport.md; Moliere (1948) in the form of Bethe (1953).
double MoliereCumulative(double v, double B) {
    return 1 - std::exp(-v * v) + CumulativeTerm(1, v) / B + CumulativeTerm(2, v) / (B * B);
}

MoliereFoil MoliereThroughFoil(const calc::Table& table,
                               const std::vector<physics::Constituent>& composition,
                               double energyMeV, double gPerCm2, bool universalScreening) {
    // per gram: sum_i w_i Z_i^2 / A_i (moles), and the Z^2-weighted elements for chi_a
    double z2PerGram = 0;
    for (const physics::Constituent& c : composition)
        z2PerGram += c.weight * c.z * c.z / physics::Element(c.z).atomicWeight;
    const auto lnChiA2 = [&](double t) {
        const Kinematics k = At(t);
        double sum = 0;
        for (const physics::Constituent& c : composition) {
            const double a = universalScreening
                                 ? physics::ScreeningLength(c.z)
                                 : 0.8853 * physics::BohrRadius * std::pow(c.z, -1.0 / 3);
            const double chi0 = kHbarC / (k.pc * a);
            const double born = physics::AlphaCharge * c.z * physics::FineStructure / k.beta;
            sum += c.weight * c.z * c.z / physics::Element(c.z).atomicWeight *
                   std::log(chi0 * chi0 * (1.13 + 3.76 * born * born));
        }
        return sum / z2PerGram;
    };
    // through the foil in steps, the energy at each step's middle by the midpoint rule
    constexpr int steps = 400;
    const double dx = gPerCm2 / steps;
    double t = energyMeV, inversePv2 = 0, lnChiA2Sum = 0;
    for (int k = 0; k < steps; ++k) {
        const double mid = t - 0.5 * dx * calc::StoppingPowerAt(table, 3, t);
        const Kinematics m = At(mid);
        const double w = dx / (m.pc * m.beta * m.pc * m.beta);
        inversePv2 += w;
        lnChiA2Sum += w * lnChiA2(mid);
        t -= dx * calc::StoppingPowerAt(table, 3, mid);
    }
    MoliereFoil f;
    f.exitMeV = t;
    const double z = physics::AlphaCharge, e2 = physics::CoulombE2;
    const double chiC2 =
        4 * physics::Pi * physics::AvogadroNumber * e2 * e2 * z * z * z2PerGram * inversePv2;
    f.chiC = std::sqrt(chiC2);
    f.chiA = std::exp(0.5 * lnChiA2Sum / inversePv2);
    const double b = std::log(chiC2 / (1.167 * f.chiA * f.chiA));
    double B = b + std::log(std::max(b, 1.0));
    for (int k = 0; k < 50; ++k) B -= (B - std::log(B) - b) / (1 - 1 / B);
    f.B = B;
    double low = 0.05, high = 4;
    for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (low + high);
        (MoliereCumulative(mid, B) < 0.5 ? low : high) = mid;
    }
    f.medianPolar = 0.5 * (low + high) * f.chiC * std::sqrt(B);
    return f;
}

}  // namespace alpharange::tools
