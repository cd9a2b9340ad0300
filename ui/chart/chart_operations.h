// The chart operations: coordinates, the drawing of the chart and the two marker lines.
// Every operation that touches Form2 creates it first (hidden) if it does not exist.
#pragma once

#include <functional>

namespace alpharange {

// Logarithmic chart coordinates used by the drawing: 0.001 MeV at x = 0, 1e-4 MeV cm2/g at y = 0.
double ChartX(double E);
double ChartY(double S);
// Marker coordinates, with the fixed offsets 6.909 and 9.212.
double MarkerX(double E);
double MarkerY(double S);

// Sets the caption, draws the whole chart of the loaded table, hides both markers and shows
// Form2 modeless.
void DrawChart();

// Moves the vertical marker Line1 to MarkerX(E) and shows it.
void ShowEnergyMarker(double E);
// Moves the horizontal marker Line2 to MarkerY(S) and shows it.
void ShowStoppingPowerMarker(double S);
// Moves Line1 to x and Line2 to y and shows both.
void ShowCrosshair(float x, float y);
// Hides both markers; their positions stay.
void HideMarkers();

// The cursor readout's link back to the main window's row list: the main window sets it at Load to
// a function that sets List1's ListIndex (which raises List1's Click). The readout calls it with
// the nearest row minus one.
void SetRowSelector(std::function<void(int listIndex)> selector);

}  // namespace alpharange
