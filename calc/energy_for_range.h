// The energy whose range is a given range: the exact inverse of RangeAt.
#pragma once

#include <string>
#include <string_view>

#include "calc/result.h"
#include "calc/table.h"

namespace alpharange::calc {

// The energy in MeV of an ion whose CSDA (or projected) range is r g/cm2, for r from Range(1) to
// Range(122). RangeAt(table, EnergyForRange(table, r), projected) equals r to 1e-12 relative.
// Fails for r outside that span (the message gives it), and for a projected range on a table
// whose projected ranges do not ascend. With typed, the message quotes the range as the user gave
// it before its value in g/cm2 ("'1m' (100 g/cm2) is outside ...").
Result<double> EnergyForRange(const Table& table, double r, bool projected = false,
                              std::string_view typed = {});

// The same inverse below Range(1) too (the power law through rows 1 and 2), for 0 < r <=
// Range(122); not checked.
double EnergyForRangeUnchecked(const Table& table, double r, bool projected = false);

}  // namespace alpharange::calc
