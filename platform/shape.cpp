#include "platform/shape.h"

#include <QPainter>
#include <algorithm>

namespace alpharange::platform {

Shape::Shape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::SetKind(Kind kind) {
    kind_ = kind;
    update();
}

void Shape::SetBorderColor(const QColor& colour) {
    border_ = colour;
    update();
}

QColor Shape::BorderColor() const {
    return border_.isValid() ? border_ : palette().color(QPalette::WindowText);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(BorderColor(), 1));
    p.setBrush(Qt::NoBrush);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (kind_ == Kind::RoundedRectangle) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = std::min(r.width(), r.height()) / 4.0;
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        p.drawRect(r);
    }
}

}  // namespace alpharange::platform
