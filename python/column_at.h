// One column of a table at an energy, for the element-by-element calculations.
//
// Over an array of energies where one column is asked, only that one is computed, through the
// library's StoppingPowerAt and RangeAt, which give the very doubles of its ColumnsAt.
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
            return calc::StoppingPowerAt(t, static_cast<int>(column), e);
    }
}

}  // namespace alpharange::python
