// Drawing the Bragg curve: one function for the screen, the PNG and the SVG.
#pragma once

class QPainter;

namespace alpharange {

struct BraggPlotModel;

// Draws model into the rectangle (0, 0, model.width, model.height) of p: background, the layers
// as alternating bands with their names and boundaries, axes with their numbers and titles, the
// curve, and the stopping point. Depth runs left to right, stopping power upward.
void Render(QPainter& p, const BraggPlotModel& model);

}  // namespace alpharange
