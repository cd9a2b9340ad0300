#include "physics/angle_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "physics/bessel.h"
#include "physics/constants.h"

namespace alpharange::physics {
namespace {

constexpr double kC[4] = {0.18175, 0.50986, 0.28022, 0.028171};
constexpr double kD[4] = {3.1998, 0.94229, 0.4029, 0.20162};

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
            double x = std::cos(Pi * (i + 0.75) / (n + 0.5));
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
            const double half = Pi / 4;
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

}  // namespace

double ScreenedIntegralAngle(double eps, double b) {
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
    return std::clamp(Pi - 2 * ratio * sum, 0.0, Pi);
}

double ExactImpulseNumerator(double b) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += kC[i] * kD[i] * BesselK1(kD[i] * b);
    return sum;
}

std::vector<float> ComputeLnAngleGrid() {
    std::vector<float> grid(static_cast<std::size_t>(AngleGridEps) * AngleGridV);
    for (int i = 0; i < AngleGridEps; ++i) {
        const double lnEps = AngleGridLnEpsMin + i * AngleGridStep;
        const double eps = std::exp(lnEps);
        for (int j = 0; j < AngleGridV; ++j) {
            const double v = AngleGridVMin + j * AngleGridStep, w = v - lnEps;
            const double b = w <= 0 ? std::exp(w) : w + 1;
            double theta = ScreenedIntegralAngle(eps, b);
            // deep in the glancing region the integral's last digits cancel: the impulse angle,
            // exact there, keeps the grid smooth across the limit
            if (theta < 1e-3) theta = ExactImpulseNumerator(b) / eps;
            grid[static_cast<std::size_t>(i) * AngleGridV + static_cast<std::size_t>(j)] =
                static_cast<float>(std::log(std::max(theta, 1e-300)));
        }
    }
    return grid;
}

}  // namespace alpharange::physics
