#include "physics/energy_grid.h"

namespace alpharange::physics {
namespace {

std::array<double, TableRows> MakeGrid() {
    std::array<double, TableRows> grid{};
    int n = 0;
    for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}) grid[n++] = m * 1e-3;
    double decade = 1e-2;
    for (int d = 0; d < 5; ++d, decade *= 10) {
        for (int k = 0; k < 22; ++k) {
            // 1 .. 3 in steps of 0.25, then 3.5 .. 9.5 in steps of 0.5
            double m = k <= 8 ? 1.0 + 0.25 * k : 3.0 + 0.5 * (k - 8);
            grid[n++] = m * decade;
        }
    }
    grid[n] = 1000.0;
    return grid;
}

}  // namespace

const std::array<double, TableRows>& EnergyGrid() {
    static const std::array<double, TableRows> grid = MakeGrid();
    return grid;
}

}  // namespace alpharange::physics
