// Log-log interpolation between the rows of a table: the one formula of the energy lookup,
// shared by everything that interpolates a column at an energy.
#pragma once

#include <array>
#include <cmath>

#include "data/material_table.h"

namespace alpharange {

using TableColumn = std::array<double, TableRows + 1>;

// The upper row of the pair that brackets energy e: the first row, counted from row 1, whose
// energy is not less than e, and row 2 for an energy at or below row 1 (the line through rows 1
// and 2 is extended downwards). Requires e <= energy[TableRows] and ascending energies; gives
// a row from 2 to TableRows.
int BracketRow(const TableColumn& energy, double e);

// The value of column at e on the straight line, in log-log, through rows i - 1 and i. May be
// infinite, 0 or NaN when the line is extended far outside its rows.
double InterpolateLogLog(const TableColumn& energy, const TableColumn& column, int i, double e);

// The same line from the natural logarithms InterpolateLogLog takes: of column[i] and
// column[i - 1], of energy[i] and energy[i - 1], and of e. Given the same logarithms it gives
// the same double, so a caller that keeps the logarithms of a table's values gets what
// InterpolateLogLog gives, bit for bit.
inline double InterpolateLogs(double logValue, double logValueBelow, double logEnergy,
                              double logEnergyBelow, double logE) {
    const double p = (logValue - logValueBelow) * (logEnergy - logE);
    const double q = p / (logEnergy - logEnergyBelow);
    return std::exp(logValue - q);
}

}  // namespace alpharange
