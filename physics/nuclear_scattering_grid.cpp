#include "physics/nuclear_scattering_grid.h"

#include <algorithm>
#include <cmath>

#include "physics/constants.h"
#include "physics/elements.h"
#include "physics/nuclear_scattering.h"

namespace alpharange::physics {
namespace {

// Reduced impact parameters: log-spaced from a lower end that scales as 1/eps up to kPMax.
constexpr double kPMax = 100.0;
constexpr double kLnPStep = 0.04;

// sin^2(theta/2) at every impact parameter of every grid energy, computed once.
struct ScatteringTable {
    std::vector<std::vector<double>> p;  // impact parameters per energy
    std::vector<std::vector<double>> s;  // sin^2(theta/2)

    ScatteringTable() {
        p.resize(ScatteringGridSize);
        s.resize(ScatteringGridSize);
        for (int i = 0; i < ScatteringGridSize; ++i) {
            const double eps = ScatteringGridEpsMin *
                               std::pow(10.0, static_cast<double>(i) / ScatteringGridPerDecade);
            const double lnLo = std::log(1e-2 / std::max(eps, 1.0));
            const int n = static_cast<int>(std::ceil((std::log(kPMax) - lnLo) / kLnPStep)) + 1;
            auto& pi = p[static_cast<std::size_t>(i)];
            auto& si = s[static_cast<std::size_t>(i)];
            pi.resize(static_cast<std::size_t>(n));
            si.resize(static_cast<std::size_t>(n));
            for (std::size_t k = 0; k < pi.size(); ++k) {
                const double pk = std::exp(lnLo + static_cast<double>(k) * kLnPStep);
                const double half = std::sin(CentreOfMassAngle(eps, pk) / 2);
                pi[k] = pk;
                si[k] = half * half;
            }
        }
    }
};

const ScatteringTable& Table() {
    static const ScatteringTable table;
    return table;
}

// integral of g(s) d(p^2) over the impact parameters of grid energy i by the trapezoid rule in
// ln p, with head for everything below the lowest
template <class G>
double Integral(std::size_t i, G g, double head) {
    const auto& p = Table().p[i];
    const auto& s = Table().s[i];
    double integral = p[0] * p[0] * head;
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const double a = g(s[k]) * 2 * p[k] * p[k];
        const double b = g(s[k + 1]) * 2 * p[k + 1] * p[k + 1];
        integral += 0.5 * (a + b) * kLnPStep;
    }
    return integral;
}

}  // namespace

std::vector<double> ComputeLnNuclearStoppingGrid() {
    std::vector<double> out(ScatteringGridSize);
    // sin^2(theta/2) is 1 below the lowest impact parameter (head-on there)
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::log(Integral(
            i, [](double s) { return s; }, 1.0));
    return out;
}

std::vector<double> ComputeLnTransportGrid(double massRatio) {
    const double a = massRatio;
    const auto oneMinusCosLab = [a](double s) {
        // 1 - cos(theta_lab) from s = sin^2(theta_cm / 2), free of cancellation
        const double d = std::sqrt(std::max((1 + a) * (1 + a) - 4 * a * s, 0.0));
        if (d <= 0) return 2.0;
        return 2 * a * s * (d + a - 1) / (d * (d + 1 + a));
    };
    std::vector<double> out(ScatteringGridSize);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::log(Integral(i, oneMinusCosLab, oneMinusCosLab(Table().s[i][0])));
    return out;
}

double TransportMassRatio(int z) { return Element(z).atomicWeight / AlphaMassU; }

}  // namespace alpharange::physics
