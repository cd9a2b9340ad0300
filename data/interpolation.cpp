// Log-log interpolation between the rows of a table.
#include "data/interpolation.h"

#include <algorithm>
#include <cmath>

namespace alpharange {

int BracketRow(const TableColumn& energy, double e) {
    // The energies ascend (the reader sees to it), so a binary search finds the same row as a
    // scan from row 1 would.
    const int i = static_cast<int>(
        std::lower_bound(energy.begin() + 1, energy.begin() + TableRows + 1, e) - energy.begin());
    return std::clamp(i, 2, TableRows);
}

double InterpolateLogLog(const TableColumn& energy, const TableColumn& column, int i, double e) {
    if (const int row = ExactRow(energy, i, e); row != 0)
        return column[static_cast<std::size_t>(row)];
    const double a = std::log(column[i]);
    const double b = std::log(column[i - 1]);
    const double c = std::log(energy[i]);
    const double d = std::log(energy[i - 1]);
    const double f = std::log(e);
    return LogLogLine(a, b, c, d, f);
}

}  // namespace alpharange
