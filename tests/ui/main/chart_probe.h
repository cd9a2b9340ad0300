// What the main window's tests look at in the chart window: shown, caption, the two markers.
#pragma once

#include <QImage>
#include <QString>

namespace alpharange::test {

bool ChartShown();
QString ChartCaption();
bool EnergyMarkerVisible();  // the vertical marker
bool PowerMarkerVisible();   // the horizontal marker
double EnergyMarkerX();      // canvas units
double PowerMarkerY();       // canvas units
QImage ChartCanvas();        // the canvas image; null when there is no chart window
void DiscardChart();

}  // namespace alpharange::test
