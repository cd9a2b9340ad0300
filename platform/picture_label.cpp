#include "platform/picture_label.h"

#include <QPainter>

#include "platform/focus_frame.h"

namespace alpharange::platform {

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::NoFrame);
}

void PictureLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    DrawFocusFrame(p, rect(), palette().color(backgroundRole()), palette());
}

}  // namespace alpharange::platform
