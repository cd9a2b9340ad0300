// Tables for the chart tests: a real reference table, and small synthetic ones.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace alpharange::test {

// Loads a reference table (e.g. "qe/26-Fe.qe") into Module1; false when the reference tables
// are not there.
bool LoadReferenceTable(const QString& relativePath);

// Energies from 0.001 MeV to 10000 MeV, evenly spaced in their logarithm, and three constant
// stopping powers; the title is "SYNTHETIC".
void FillSyntheticTable(double electronic, double nuclear, double total);

// The chart window's canvas image, and the colour of the canvas pixel at a point in canvas units.
QImage CanvasImage();
QPoint CanvasPixel(double x, double y);  // the inner-area pixel of canvas point (x, y)
QColor CanvasColor(double x, double y);
QColor CanvasColorAtPixel(QPoint p);

}  // namespace alpharange::test
