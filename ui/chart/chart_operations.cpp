// Interim bodies; the drawing and the markers follow.
#include "ui/chart/chart_operations.h"

#include <cmath>
#include <utility>

namespace alpharange {
namespace {
std::function<void(int)>& RowSelector() {
    static std::function<void(int)> selector;
    return selector;
}
}  // namespace

double ChartX(double E) { return std::log(E) + 3 * std::log(10.0); }
double ChartY(double S) { return std::log(S) + 4 * std::log(10.0); }
double MarkerX(double E) { return std::log(E) + 6.909; }
double MarkerY(double S) { return std::log(S) + 9.212; }
void DrawChart() {}
void ShowEnergyMarker(double) {}
void ShowStoppingPowerMarker(double) {}
void ShowCrosshair(float, float) {}
void HideMarkers() {}
void SetRowSelector(std::function<void(int listIndex)> selector) { RowSelector() = std::move(selector); }

}  // namespace alpharange
