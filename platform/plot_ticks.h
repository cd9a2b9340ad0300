// Where a linear axis takes its numbers: steps of 1, 2 or 5 times a power of ten.
#pragma once

#include <vector>

namespace alpharange::platform {

// The multiples of the step across [lo, hi], for about `intervals` intervals between them: the
// smallest step of 1, 2 or 5 times a power of ten not below (hi - lo) / intervals; 0 exactly
// where the axis crosses it.
std::vector<double> EvenTicks(double lo, double hi, int intervals);

}  // namespace alpharange::platform
