// The focus frame the forms' own controls draw: seen however the focus came (the mouse, Tab or
// the program) and on whatever the control shows beneath it, where the style's own frame is
// drawn only after a key moved the focus, or not at all on a list.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QPalette;

namespace alpharange::platform {

// A dotted frame just inside r, two pixels wide, in the palette's highlight colour made readable
// on back (3:1, as a non-text mark needs).
void DrawFocusFrame(QPainter& p, const QRect& r, const QColor& back, const QPalette& palette);

}  // namespace alpharange::platform
