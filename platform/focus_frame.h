// The focus frame the forms' own controls draw: seen however the focus came (the mouse, Tab or
// the program) and on whatever the control shows beneath it, where the style's own frame is
// drawn only after a key moved the focus, or not at all on a list.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QWidget>

namespace alpharange::platform {

// A dotted frame just inside r, two pixels wide, in the palette's highlight colour made readable
// on back (3:1, as a non-text mark needs).
void DrawFocusFrame(QPainter& p, const QRect& r, const QColor& back, const QPalette& palette);

// A Qt control (a check box, a combo box) that draws the focus frame over itself while it has
// the focus: Focused<QCheckBox>(text) is a check box.
template <class W>
class Focused : public W {
  public:
    using W::W;

  protected:
    void paintEvent(QPaintEvent* event) override {
        W::paintEvent(event);
        if (!this->hasFocus()) return;
        QPainter p(this);
        DrawFocusFrame(p, this->rect(), this->palette().color(this->backgroundRole()),
                       this->palette());
    }
};

}  // namespace alpharange::platform
