#include "physics/nuclear_scattering.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "physics/bessel.h"
#include "physics/constants.h"

namespace alpharange::physics {
namespace {

constexpr double kC[4] = {0.18175, 0.50986, 0.28022, 0.028171};
constexpr double kD[4] = {3.1998, 0.94229, 0.4029, 0.20162};

constexpr int kQuadraturePoints = 40;
constexpr double kImpulseLimit = 0.05;  // radians: below this the impulse approximation is used

// Reduced-energy grid of the tables: log-spaced, kPerDecade points a decade.
constexpr double kEpsMin = 1e-7;
constexpr double kEpsMax = 1e9;
constexpr int kPerDecade = 30;
constexpr int kEpsCount = 16 * kPerDecade + 1;

// Reduced impact parameters: log-spaced from a lower end that scales as 1/eps up to kPMax.
constexpr double kPMax = 100.0;
constexpr double kLnPStep = 0.04;

double ImpulseAngle(double eps, double p) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += kC[i] * kD[i] * BesselK1(kD[i] * p);
    return sum / eps;
}

// x^2 f(x) for the radial function f = 1 - p^2/x^2 - phi(x)/(x eps); zero at closest approach.
double ClosestApproachFunction(double x, double eps, double p) {
    return x * x - p * p - x * UniversalScreening(x) / eps;
}

double ExactAngle(double eps, double p) {
    double hi = std::max(p, 1e-12);
    while (ClosestApproachFunction(hi, eps, p) < 0) hi *= 2;
    double lo = 0;
    for (int it = 0; it < 200 && hi - lo > 1e-12 * hi; ++it) {
        double mid = 0.5 * (lo + hi);
        (ClosestApproachFunction(mid, eps, p) < 0 ? lo : hi) = mid;
    }
    const double x0 = hi;
    const double ratio = p / x0;
    // integral over u in (0,1) of du / sqrt(F(u)), u = cos t, midpoint rule in t
    double sum = 0;
    for (int j = 0; j < kQuadraturePoints; ++j) {
        double t = (j + 0.5) * (Pi / 2) / kQuadraturePoints;
        double u = std::cos(t);
        double f = 1 - ratio * ratio * u * u - u * UniversalScreening(x0 / u) / (x0 * eps);
        if (f <= 0) continue;  // only rounding at u -> 1 can get here
        sum += std::sin(t) / std::sqrt(f);
    }
    double integral = sum * (Pi / 2) / kQuadraturePoints;
    double theta = Pi - 2 * ratio * integral;
    return std::clamp(theta, 0.0, Pi);
}

// sin^2(theta/2) at every impact parameter of every grid energy, computed once.
struct ScatteringTable {
    std::vector<double> lnEps;
    std::vector<std::vector<double>> p;  // impact parameters per energy
    std::vector<std::vector<double>> s;  // sin^2(theta/2)
    std::vector<double> lnStopping;      // ln J_n

    ScatteringTable() {
        lnEps.resize(kEpsCount);
        p.resize(kEpsCount);
        s.resize(kEpsCount);
        lnStopping.resize(kEpsCount);
        for (int i = 0; i < kEpsCount; ++i) {
            double eps = kEpsMin * std::pow(10.0, static_cast<double>(i) / kPerDecade);
            lnEps[i] = std::log(eps);
            double lnLo = std::log(1e-2 / std::max(eps, 1.0));
            int n = static_cast<int>(std::ceil((std::log(kPMax) - lnLo) / kLnPStep)) + 1;
            p[i].resize(n);
            s[i].resize(n);
            for (int k = 0; k < n; ++k) {
                double pk = std::exp(lnLo + k * kLnPStep);
                double theta = ImpulseAngle(eps, pk);
                if (theta >= kImpulseLimit) theta = ExactAngle(eps, pk);
                double half = std::sin(theta / 2);
                p[i][k] = pk;
                s[i][k] = half * half;
            }
            // below the lowest impact parameter sin^2 is 1 (head-on): adds p_lo^2
            double integral = p[i][0] * p[i][0];
            for (int k = 0; k + 1 < n; ++k) {
                double a = s[i][k] * 2 * p[i][k] * p[i][k];
                double b = s[i][k + 1] * 2 * p[i][k + 1] * p[i][k + 1];
                integral += 0.5 * (a + b) * kLnPStep;
            }
            lnStopping[i] = std::log(integral);
        }
    }
};

const ScatteringTable& Table() {
    static const ScatteringTable table;
    return table;
}

// Log-log interpolation in a table on the reduced-energy grid, linear extrapolation at the ends.
double InterpolateLogLog(const std::vector<double>& lnValues, double eps) {
    double pos = (std::log10(eps) - std::log10(kEpsMin)) * kPerDecade;
    int i = static_cast<int>(std::floor(pos));
    i = std::clamp(i, 0, kEpsCount - 2);
    double f = pos - i;
    return std::exp(lnValues[i] + f * (lnValues[i + 1] - lnValues[i]));
}

struct TransportTables {
    std::mutex mutex;
    std::map<double, std::vector<double>> byMassRatio;  // ln J_tr on the grid
};

TransportTables& Transport() {
    static TransportTables tables;
    return tables;
}

std::vector<double> MakeTransportTable(double massRatio) {
    const auto& t = Table();
    const double a = massRatio;
    std::vector<double> out(kEpsCount);
    for (int i = 0; i < kEpsCount; ++i) {
        auto oneMinusCosLab = [a](double s) {
            // 1 - cos(theta_lab) from s = sin^2(theta_cm / 2), free of cancellation
            double d = std::sqrt(std::max((1 + a) * (1 + a) - 4 * a * s, 0.0));
            if (d <= 0) return 2.0;
            return 2 * a * s * (d + a - 1) / (d * (d + 1 + a));
        };
        const auto& p = t.p[i];
        const auto& s = t.s[i];
        double integral = p[0] * p[0] * oneMinusCosLab(s[0]);
        for (std::size_t k = 0; k + 1 < p.size(); ++k) {
            double fa = oneMinusCosLab(s[k]) * 2 * p[k] * p[k];
            double fb = oneMinusCosLab(s[k + 1]) * 2 * p[k + 1] * p[k + 1];
            integral += 0.5 * (fa + fb) * kLnPStep;
        }
        out[i] = std::log(integral);
    }
    return out;
}

}  // namespace

double UniversalScreening(double x) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += kC[i] * std::exp(-kD[i] * x);
    return sum;
}

double CentreOfMassAngle(double eps, double p) {
    double theta = ImpulseAngle(eps, p);
    return theta < kImpulseLimit ? theta : ExactAngle(eps, p);
}

double ReducedNuclearStopping(double eps) { return InterpolateLogLog(Table().lnStopping, eps); }

double ReducedTransportCrossSection(double eps, double massRatio) {
    auto& tables = Transport();
    const std::vector<double>* values = nullptr;
    {
        std::lock_guard lock(tables.mutex);
        auto it = tables.byMassRatio.find(massRatio);
        if (it == tables.byMassRatio.end()) {
            it = tables.byMassRatio.emplace(massRatio, MakeTransportTable(massRatio)).first;
        }
        values = &it->second;
    }
    return InterpolateLogLog(*values, eps);
}

}  // namespace alpharange::physics
