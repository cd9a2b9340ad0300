#include "transport/scattering_angle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "physics/bessel.h"
#include "physics/constants.h"

namespace alpharange::transport {
namespace {

constexpr double kC[4] = {0.18175, 0.50986, 0.28022, 0.028171};
constexpr double kD[4] = {3.1998, 0.94229, 0.4029, 0.20162};

// The impulse table spans b from 1e-6 to 200 reduced units; beyond it F is extended by its limits
// (1/b below, the slowest exponential above).
constexpr double kLnBMin = -13.815510557964274;  // ln 1e-6
constexpr double kLnBMax = 5.298317366548036;    // ln 200
constexpr int kImpulsePoints = 4000;

double ExactImpulseNumerator(double b) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += kC[i] * kD[i] * physics::BesselK1(kD[i] * b);
    return sum;
}

// phi(x) and x phi'(x) together.
void Screening(double x, double& phi, double& xDerivative) {
    phi = 0;
    xDerivative = 0;
    for (int i = 0; i < 4; ++i) {
        const double term = kC[i] * std::exp(-kD[i] * x);
        phi += term;
        xDerivative -= kD[i] * x * term;
    }
}

// Gauss-Legendre nodes and weights on (0, pi/2), 16 points.
struct Quadrature {
    std::array<double, 16> t{}, w{}, cosT{}, sinTw{};
};

const Quadrature& Nodes() {
    static const Quadrature q = [] {
        Quadrature r;
        constexpr int n = 16;
        for (int i = 0; i < n; ++i) {
            // Newton on the Legendre polynomial from the Chebyshev guess
            double x = std::cos(physics::Pi * (i + 0.75) / (n + 0.5));
            double dp = 1;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (x * p1 - p0) / (x * x - 1);
                const double dx = p1 / dp;
                x -= dx;
                if (std::abs(dx) < 1e-16) break;
            }
            const double half = physics::Pi / 4;
            const auto k = static_cast<std::size_t>(i);
            r.t[k] = half * (1 + x);
            r.w[k] = half * 2 / ((1 - x * x) * dp * dp);
            r.cosT[k] = std::cos(r.t[k]);
            r.sinTw[k] = std::sin(r.t[k]) * r.w[k];
        }
        return r;
    }();
    return q;
}

double ClosestApproach(double eps, double b) {
    // h(x) = x^2 - b^2 - x phi(x) / eps is negative at x = b and not negative at the unscreened
    // distance xc (phi <= 1), so the root lies in [b, xc].
    double lo = b, hi = 0.5 * (1 / eps + std::sqrt(1 / (eps * eps) + 4 * b * b));
    double x = hi;
    for (int it = 0; it < 60; ++it) {
        double phi, xdphi;
        Screening(x, phi, xdphi);
        const double h = x * x - b * b - x * phi / eps;
        if (h > 0)
            hi = x;
        else
            lo = x;
        const double dh = 2 * x - (phi + xdphi) / eps;
        double next = dh > 0 ? x - h / dh : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::abs(next - x) <= 1e-13 * x || hi - lo <= 1e-13 * hi) return next;
        x = next;
    }
    return x;
}

double IntegralAngle(double eps, double b) {
    const double x0 = ClosestApproach(eps, b);
    const double ratio = b / x0;
    const Quadrature& q = Nodes();
    double sum = 0;
    for (std::size_t j = 0; j < q.t.size(); ++j) {
        const double u = q.cosT[j];
        double phi = 0;
        const double r = x0 / u;
        for (int i = 0; i < 4; ++i) phi += kC[i] * std::exp(-kD[i] * r);
        const double g = 1 - ratio * ratio * u * u - u * phi / (x0 * eps);
        if (g > 0) sum += q.sinTw[j] / std::sqrt(g);
    }
    return std::clamp(physics::Pi - 2 * ratio * sum, 0.0, physics::Pi);
}

// The stored angles: ln theta over ln eps and v = ln eps + w(b), w(b) = ln b up to b = 1 and
// b - 1 beyond. Below b = 1, v is ln(eps b), in which the unscreened angle 2 atan(e^-v / 2)
// depends on v alone; beyond, the screened angle falls exponentially in b, so ln theta is nearly
// straight in v there too. The grid spans the reduced energies of helium from a few eV on uranium
// to 100 MeV on hydrogen, and the impact parameters from head-on to past the glancing limit,
// where the impulse approximation serves.
constexpr double kGridLnEpsMin = -9.210340371976182;  // ln 1e-4
constexpr double kGridLnEpsMax = 16.11809565095832;   // ln 1e7
constexpr double kGridQMin = -12, kGridQMax = 24;
constexpr double kGridStep = 0.04;
constexpr int kGridEps = 635, kGridQ = 901;  // (max - min) / step + 1, rounded up
static_assert((kGridEps - 2) * kGridStep < kGridLnEpsMax - kGridLnEpsMin &&
                  (kGridEps - 1) * kGridStep >= kGridLnEpsMax - kGridLnEpsMin,
              "the grid's reduced energies reach ln 1e7");
static_assert((kGridQ - 1) * kGridStep >= kGridQMax - kGridQMin - 1e-9,
              "the grid's impact parameters reach their end");

double GridV(double lnEps, double b, double lnB) { return lnEps + (b <= 1 ? lnB : b - 1); }
double GridB(double lnEps, double v) {
    const double w = v - lnEps;
    return w <= 0 ? std::exp(w) : w + 1;
}

struct AngleGrid {
    std::vector<double> lnTheta;  // [i * kGridQ + j]: ln eps = min + i step, q = min + j step
};

const AngleGrid& Grid() {
    static const AngleGrid grid = [] {
        AngleGrid g;
        g.lnTheta.resize(static_cast<std::size_t>(kGridEps) * kGridQ);
        const auto fillRows = [&](int first, int stride) {
            for (int i = first; i < kGridEps; i += stride) {
                const double lnEps = kGridLnEpsMin + i * kGridStep;
                const double eps = std::exp(lnEps);
                for (int j = 0; j < kGridQ; ++j) {
                    const double b = GridB(lnEps, kGridQMin + j * kGridStep);
                    double theta = IntegralAngle(eps, b);
                    // deep in the glancing region the integral's last digits cancel: the
                    // impulse angle, exact there, keeps the grid smooth across the limit
                    if (theta < 1e-3) theta = ExactImpulseNumerator(b) / eps;
                    g.lnTheta[static_cast<std::size_t>(i) * kGridQ + static_cast<std::size_t>(j)] =
                        std::log(std::max(theta, 1e-300));
                }
            }
        };
        const int workers =
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
        std::vector<std::thread> pool;
        for (int w = 1; w < workers; ++w) pool.emplace_back(fillRows, w, workers);
        fillRows(0, workers);
        for (std::thread& t : pool) t.join();
        return g;
    }();
    return grid;
}

}  // namespace

ScatteringAngle::ScatteringAngle() {
    grid_ = &Grid().lnTheta;
    lnBMin_ = kLnBMin;
    lnBStep_ = (kLnBMax - kLnBMin) / (kImpulsePoints - 1);
    lnF_.resize(kImpulsePoints);
    f_.resize(kImpulsePoints);
    for (int k = 0; k < kImpulsePoints; ++k) {
        f_[static_cast<std::size_t>(k)] = ExactImpulseNumerator(std::exp(lnBMin_ + k * lnBStep_));
        lnF_[static_cast<std::size_t>(k)] = std::log(f_[static_cast<std::size_t>(k)]);
    }
}

double ScatteringAngle::ImpulseNumerator(double b) const {
    if (!(b > 0)) return INFINITY;
    return ImpulseNumerator(b, std::log(b));
}

double ScatteringAngle::ImpulseNumerator(double b, double lnB) const {
    const double s = (lnB - lnBMin_) / lnBStep_;
    if (s <= 0) return std::exp(lnF_.front()) * std::exp(lnBMin_) / b;  // F -> 1/b
    const auto last = static_cast<double>(lnF_.size() - 1);
    if (s >= last) {
        // the slowest exponential: K1(d b) ~ e^(-d b) sqrt(pi / (2 d b))
        const double bMax = std::exp(lnBMin_ + last * lnBStep_);
        return std::exp(lnF_.back()) * std::exp(-kD[3] * (b - bMax)) * std::sqrt(bMax / b);
    }
    const auto k = static_cast<std::size_t>(s);
    const double f = s - static_cast<double>(k);
    // cubic in ln b through the four nearest values of F where they exist (F changes by half a
    // per cent a step, so the cubic's error is some 1e-9), else linear in ln F
    if (k >= 1 && k + 2 < f_.size()) {
        const double p0 = f_[k - 1], p1 = f_[k], p2 = f_[k + 1], p3 = f_[k + 2];
        return p1 +
               0.5 * f *
                   (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
    }
    return std::exp(lnF_[k] + f * (lnF_[k + 1] - lnF_[k]));
}

double ScatteringAngle::ImpactParameterForNumerator(double f) const {
    // F decreases with b: bisection in ln b over a range that holds any finite f
    double lo = std::log(1e-12), hi = std::log(1e4);
    const double target = std::log(f);
    for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi);
        (std::log(ImpulseNumerator(std::exp(mid))) > target ? lo : hi) = mid;
    }
    return std::exp(0.5 * (lo + hi));
}

double ScatteringAngle::CentreOfMass(double eps, double b) const {
    // ln b once, for the impulse table and the grid alike
    const double lnB = std::log(b);
    // F falls with b, and its cubic lies within 1e-9 of F: where F at the table's next node is
    // already above the limit (with a margin of 1e-6), the impulse angle is too, and the cubic
    // is not needed to decide
    const double s = (lnB - lnBMin_) / lnBStep_;
    const bool surelyLarge =
        s >= 0 && s < static_cast<double>(f_.size() - 1) &&
        f_[static_cast<std::size_t>(s) + 1] > ImpulseAngleLimit * eps * (1 + 1e-6);
    if (!surelyLarge) {
        const double impulse = (b > 0 ? ImpulseNumerator(b, lnB) : INFINITY) / eps;
        if (impulse < ImpulseAngleLimit) return impulse;
    }
    const double lnEps = std::log(eps);
    const double si = (lnEps - kGridLnEpsMin) / kGridStep;
    const double sj = (GridV(lnEps, b, lnB) - kGridQMin) / kGridStep;
    if (si >= 0 && si < kGridEps - 1 && sj >= 0 && sj < kGridQ - 1) {
        const auto i = static_cast<std::size_t>(si), j = static_cast<std::size_t>(sj);
        const double fi = si - static_cast<double>(i), fj = sj - static_cast<double>(j);
        const double* row = grid_->data() + i * kGridQ + j;
        const double lower = row[0] + fj * (row[1] - row[0]);
        const double upper = row[kGridQ] + fj * (row[kGridQ + 1] - row[kGridQ]);
        return std::min(physics::Pi, std::exp(lower + fi * (upper - lower)));
    }
    return IntegralAngle(eps, b);
}

double ScatteringAngle::IntegratedCentreOfMass(double eps, double b) const {
    const double impulse = ImpulseNumerator(b) / eps;
    if (impulse < ImpulseAngleLimit) return impulse;
    return IntegralAngle(eps, b);
}

}  // namespace alpharange::transport
