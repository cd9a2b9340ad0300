// The chart tests' fixture: the chart window, tables (one the build computes, and small
// synthetic ones), and the canvas's pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace alpharange {
class Form2;
}

namespace alpharange::test {

// The chart window, created hidden when it does not exist.
Form2& Chart();
// Lets the posted events run, the repaints of the marker lines among them.
void Settle();

// Loads a table the build computes (e.g. "qe/26-Fe.qe", from build/<preset>/tables) into
// Module1; false when it does not load.
bool LoadBuiltTable(const QString& relativePath);

// Energies from 0.001 MeV to 10000 MeV, evenly spaced in their logarithm, and three constant
// stopping powers; the title is "SYNTHETIC".
void FillSyntheticTable(double electronic, double nuclear, double total);

// The chart window's canvas image, and the colour of the canvas pixel at a point in canvas units.
QImage CanvasImage();
QPoint CanvasPixel(double x, double y);  // the inner-area pixel of canvas point (x, y)
QColor CanvasColor(double x, double y);
QColor CanvasColorAtPixel(QPoint p);

}  // namespace alpharange::test
