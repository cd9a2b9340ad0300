// Drawing the comparison chart: one function for the screen, the PNG and the SVG.
#pragma once

#include <QString>

class QPainter;

namespace alpharange {

struct CompareModel;

// Draws model into (0, 0, model.width, model.height) of p, on white: the energy axis across, the
// stopping powers against the left axis and the ranges against the right one (the left one when
// there are only ranges), logarithmic or linear as the model says, each material in a colour of
// its own and each quantity in a line style of its own, with a legend naming every curve.
void Render(QPainter& p, const CompareModel& model);

// The numbers of a logarithmic axis at its decades: plain from 0.001 to 10000 ("0.001", "1000"),
// else 10 with the exponent raised ("10⁻⁶").
QString DecadeText(int exponent);

// What the chart shows, for a screen reader: its curves and its axes with their units.
QString CompareDescription(const CompareModel& model);

}  // namespace alpharange
