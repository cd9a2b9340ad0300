// Drawing the depth profiles of a run: one function for the screen, the PNG and the SVG.
#pragma once

class QPainter;

namespace alpharange {

struct StopProfileModel;

// Draws model into the rectangle (0, 0, model.width, model.height) of p: each series as steps
// over its bins on a logarithmic axis (a bin without counts leaves a gap), depth left to right,
// the axes with their numbers and titles and a legend of the series.
void RenderStopProfile(QPainter& p, const StopProfileModel& model);

}  // namespace alpharange
