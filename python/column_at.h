// One column of a table at an energy, for the element-by-element calculations.
//
// A thin adapter over the calculation library: its ColumnsAt computes every column with one
// bracket search; over an array of energies where one column is asked, this computes only that
// one, by the very same formulas (the library's LogLogLine on the table's logarithms for the
// stopping powers, between the rows BracketRow gives, found through the table's BracketIndex;
// its RangeAt for the ranges), so each double equals ColumnsAt's.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "calc/columns.h"
#include "calc/table.h"
#include "data/interpolation.h"
#include "python/table_object.h"

namespace alpharange::python {

enum class Column { Electronic = 1, Nuclear = 2, Total = 3, CsdaRange, ProjectedRange, Detour };

// The column a quantity name gives: "electronic", "nuclear", "total", "csda_range",
// "projected_range", "detour". Raises ValueError listing them for any other name.
Column ColumnNamed(const std::string& name);

// Stopping power column c (1 to 3) at e MeV, e from Energy(1) to Energy(122).
inline double StoppingAt(const TableObject& table, int c, double e) {
    const calc::Table& t = table.table;
    const double f = std::log(e);
    const int i = table.bracket.Row(t.rows().Energy, e, f);
    const TableColumn& lnS = t.logStopping(c);
    const TableColumn& lnT = t.logEnergy();
    return LogLogLine(lnS[i], lnS[i - 1], lnT[i], lnT[i - 1], f);
}

// The column at e MeV; NaN for an energy that is not a number from Energy(1) to Energy(122).
inline double ColumnAt(const TableObject& table, Column column, double e) {
    const calc::Table& t = table.table;
    if (!(e >= t.MinEnergy() && e <= t.MaxEnergy())) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    switch (column) {
        case Column::CsdaRange:
            return calc::RangeAt(t, e, false);
        case Column::ProjectedRange:
            return calc::RangeAt(t, e, true);
        case Column::Detour:
            return calc::ColumnsAt(t, e)->detour;
        default:
            return StoppingAt(table, static_cast<int>(column), e);
    }
}

}  // namespace alpharange::python
