#include "physics/range_integration.h"

#include <cmath>
#include <vector>

namespace alpharange::physics {
namespace {

constexpr double kLowStep = 0.05;  // in ln T below the first grid energy

}  // namespace

// Eqs. (15) and (16) of docs/model.md; the projected range after Lewis (1950).
RangeResult IntegrateRanges(const std::function<double(double)>& totalStopping,
                            const std::function<double(double)>& transport) {
    const auto& grid = EnergyGrid();
    // fine grid in ln T, with the index of every grid energy in it
    std::vector<double> lnT;
    std::array<std::size_t, TableRows> gridIndex{};
    const double lnFirst = std::log(grid[0]);
    const double lnLowest = std::log(RangeEndEnergy);
    const int lowSteps = static_cast<int>(std::ceil((lnFirst - lnLowest) / kLowStep));
    for (int k = 0; k < lowSteps; ++k) {
        lnT.push_back(lnLowest + (lnFirst - lnLowest) * k / lowSteps);
    }
    for (int i = 0; i < TableRows; ++i) {
        if (i > 0) {
            const double a = std::log(grid[i - 1]);
            const double b = std::log(grid[i]);
            for (int k = 1; k < SubSteps; ++k) lnT.push_back(a + (b - a) * k / SubSteps);
        }
        gridIndex[i] = lnT.size();
        lnT.push_back(std::log(grid[i]));
    }
    const std::size_t n = lnT.size();
    std::vector<double> f(n), g(n);  // T / S and T K / S: integrands over ln T
    for (std::size_t j = 0; j < n; ++j) {
        const double t = std::exp(lnT[j]);
        const double s = totalStopping(t);
        f[j] = t / s;
        g[j] = t * transport(t) / s;
    }
    double csda = 0;
    double projected = 0;
    std::vector<double> csdaAt(n), projectedAt(n);
    csdaAt[0] = csda;
    projectedAt[0] = projected;
    for (std::size_t j = 1; j < n; ++j) {
        const double h = lnT[j] - lnT[j - 1];
        csda += 0.5 * h * (f[j - 1] + f[j]);
        const double dG = 0.5 * h * (g[j - 1] + g[j]);
        const double decay = std::exp(-dG);
        projected = projected * decay + 0.5 * h * (f[j - 1] * decay + f[j]);
        csdaAt[j] = csda;
        projectedAt[j] = projected;
    }
    RangeResult r;
    for (int i = 0; i < TableRows; ++i) {
        r.csda[i] = csdaAt[gridIndex[i]];
        r.projected[i] = projectedAt[gridIndex[i]];
    }
    return r;
}

}  // namespace alpharange::physics
