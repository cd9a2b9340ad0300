// Copy and export of the chart window's canvas, and the chart window's shortcut to the range
// window. The exported picture is the canvas as drawn, under a caption naming the material; the
// marker lines, which follow the cursor, are left out.
#pragma once

#include <QImage>
#include <QSize>

namespace alpharange {

class Form2;

// Gives Picture1 of form its context menu ("Copy chart", "Save chart as PNG…", "Save chart as
// SVG…") and the window the shortcut Ctrl+L to the range and energy loss window.
void AddChartExport(Form2& form);

// The canvas's inner area as drawn, without the marker lines (device pixels), and its logical
// size.
QImage ChartImage(Form2& form);
QSize ChartSize(const Form2& form);

}  // namespace alpharange
