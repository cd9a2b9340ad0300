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

// The row of the pair i - 1 and i whose energy is e, or 0 for an energy between them. At a row's
// own energy every front end gives the row's value: the line through the logarithms gives it only
// to within their rounding (1 MeV in water would read 2191.999999999999 for the row's 2192).
inline int ExactRow(const TableColumn& energy, int i, double e) {
    if (e == energy[i]) return i;
    if (e == energy[i - 1]) return i - 1;
    return 0;
}

// The value of column at e on the straight line, in log-log, through rows i - 1 and i. May be
// infinite, 0 or NaN when the line is extended far outside its rows.
double InterpolateLogLog(const TableColumn& energy, const TableColumn& column, int i, double e);

// The formula of InterpolateLogLog from the logarithms it takes: a and b of the column at rows i
// and i - 1, c and d of the energies there, f of the energy. A caller that keeps the logarithms of
// its rows gets, through this, the very double InterpolateLogLog gives.
inline double LogLogLine(double a, double b, double c, double d, double f) {
    const double p = (a - b) * (c - f);
    const double q = p / (c - d);
    return std::exp(a - q);
}

}  // namespace alpharange
