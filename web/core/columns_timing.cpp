// One loop that times ColumnsAt.
#include "web/core/columns_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "calc/columns.h"

namespace alpharange::web {

double ColumnsAtNanoseconds(const calc::Table& table, int count) {
    const int n = std::max(1, count);
    std::vector<double> energies(static_cast<std::size_t>(n));
    const double lo = std::log(table.MinEnergy()), hi = std::log(table.MaxEnergy());
    for (int k = 0; k < n; ++k) {
        // a stride through the span, so that neighbouring calls fall in different rows
        const double u = std::fmod(k * 0.6180339887498949, 1.0);
        energies[static_cast<std::size_t>(k)] =
            std::clamp(std::exp(lo + (hi - lo) * u), table.MinEnergy(), table.MaxEnergy());
    }
    double best = 1e300;
    volatile double sink = 0;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        double sum = 0;
        for (const double e : energies) sum += calc::ColumnsAt(table, e)->detour;
        const auto stop = std::chrono::steady_clock::now();
        sink = sink + sum;
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() / n);
    }
    return best;
}

}  // namespace alpharange::web
