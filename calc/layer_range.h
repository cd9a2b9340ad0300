// The range an ion's passage through a layer is worked out with: Range(1) plus the integral of
// 1/S from Energy(1), S the total stopping power interpolated log-log between rows as `at` shows
// it (a power law in each interval, integrated in closed form).
//
// Its slope is exactly 1/S, so the energy a layer takes tends to S(E) rho t as the layer thins,
// whatever the layer's place between two rows. The table's own range column, which the range
// interpolation meets at every row, is not: between two rows it is the integral scaled to the
// table's range step, and the four-digit rounding of the rows makes that scale differ from 1 by up
// to a few per cent at low energies. Over the whole table this range stays within 0.15 % of the
// table's CSDA ranges at every row (tests/calc/layer_range_test.cpp).
#pragma once

#include "calc/table.h"

namespace alpharange::calc {

// g/cm2 at e MeV, for e from Energy(1) to Energy(122) (below, the power law through the first two
// rows of the range column, as the range interpolation gives it).
double LayerRangeAt(const Table& table, double e);

// Its inverse, for 0 < r <= LayerRangeAt(table, Energy(122)); exact to rounding.
double EnergyForLayerRange(const Table& table, double r);

}  // namespace alpharange::calc
