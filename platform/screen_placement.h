// Windows that lie on the screen: a window, when it is shown, is moved (and,
// when it is larger than the screen's free area, made smaller, down to its minimum size; one of
// fixed size to what the screen holds) so that its frame lies inside the screen's available
// geometry. Where it already fits, it stays put, at the size it was made with.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace alpharange::platform {

// Where a window whose client area is client, framed by frame, goes on a screen whose free area
// is available: the client area, moved (and shrunk no further than minimum) to lie inside.
QRect PlacedInside(const QRect& client, const QMargins& frame, const QRect& available,
                   const QSize& minimum);

// Keeps the top-level window on its screen from now on.
void KeepOnScreen(QWidget* window);

// The same for a window whose place is its own even where its frame runs a little off the screen
// (the main window): it is moved and made smaller only when it is larger than the screen's free
// area, frame included (a small screen, a large scale).
void KeepOnScreenWhenLarger(QWidget* window);

}  // namespace alpharange::platform
