// The client area of a form whose controls keep fixed places: a surface of the form's own size in
// a scroll area that fills the window. Where the window is smaller than its form (a small screen,
// a large scale), it scrolls to every control, and a control that takes the focus, by Tab or
// otherwise, is scrolled into view. Where it is larger, the controls stay where the form puts
// them.
#pragma once

#include <QSize>

class QWidget;

namespace alpharange::platform {

// Fills form with a scroll area over a new surface of formSize (logical pixels) and gives the
// surface: the controls are made on it, at their places in the form. The surface shows the form's
// own background.
QWidget* MakeScrollingSurface(QWidget* form, QSize formSize);

}  // namespace alpharange::platform
