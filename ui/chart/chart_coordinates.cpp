// The chart's logarithmic coordinates, and the marker coordinates with their fixed offsets.
#include <cmath>

#include "ui/chart/chart_operations.h"

namespace alpharange {

// The drawing computes ln 10 at run time: 0.001 MeV at x = 0, 1e-4 MeV cm2/g at y = 0.
double ChartX(double E) { return std::log(E) + 3 * std::log(10.0); }
double ChartY(double S) { return std::log(S) + 4 * std::log(10.0); }

namespace {
// The markers' fixed offsets, a little right of and above the drawn point (under a pixel): not
// 3 ln 10 = 6.907755 and 4 ln 10 = 9.210340.
constexpr double MarkerXOffset = 6.909;
constexpr double MarkerYOffset = 9.212;
}  // namespace

double MarkerX(double E) { return std::log(E) + MarkerXOffset; }
double MarkerY(double S) { return std::log(S) + MarkerYOffset; }

}  // namespace alpharange
