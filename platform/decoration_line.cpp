#include "platform/decoration_line.h"

#include <QPainter>

#include "platform/twips.h"

namespace alpharange::platform {

DecorationLine::DecorationLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void DecorationLine::SetPoints(int x1, int y1, int x2, int y2) {
    segment_ = QLine(Px(x1), Px(y1), Px(x2), Px(y2));
    const QRect box = QRect(segment_.p1(), segment_.p2()).normalized();
    setGeometry(box.adjusted(0, 0, 1, 1));
    update();
}

void DecorationLine::SetBorderColor(const QColor& colour) {
    colour_ = colour;
    update();
}

QColor DecorationLine::BorderColor() const {
    return colour_.isValid() ? colour_ : palette().color(QPalette::WindowText);
}

void DecorationLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(BorderColor(), 1));
    p.drawLine(segment_.translated(-pos()));
}

}  // namespace alpharange::platform
