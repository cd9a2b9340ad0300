#include "platform/graphical_button.h"

#include <QPainter>

#include "platform/command_button.h"
#include "platform/focus_frame.h"
#include "platform/readable_colours.h"

namespace alpharange::platform {

GraphicalButton::GraphicalButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void GraphicalButton::SetBackColor(const QColor& colour) {
    back_ = colour;
    update();
}

QColor GraphicalButton::BackColor() const {
    return back_.isValid() ? back_ : palette().color(QPalette::Button);
}

void GraphicalButton::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

QColor GraphicalButton::TextColor() const {
    const QColor text =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    return ReadableOn(text, BackColor(), isEnabled() ? NeededContrast(font()) : 3.0);
}

QSize GraphicalButton::sizeHint() const {
    if (!picture_.isNull()) return picture_.deviceIndependentSize().toSize() + QSize(8, 8);
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(12, 8);
}

void GraphicalButton::keyPressEvent(QKeyEvent* event) {
    if (IsPressKey(*event) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GraphicalButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const bool down = isDown();
    p.fillRect(r, BackColor());

    // Two-pixel bevel: light above and left, dark below and right; the other way round while down.
    const QColor light = palette().color(QPalette::Light);
    const QColor mid = palette().color(QPalette::Mid);
    const QColor dark = palette().color(QPalette::Shadow);
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    auto edge = [&](const QColor& topLeft, const QColor& bottomRight, int inset) {
        p.setPen(topLeft);
        p.drawLine(x1 + inset, y2 - inset - 1, x1 + inset, y1 + inset);
        p.drawLine(x1 + inset, y1 + inset, x2 - inset - 1, y1 + inset);
        p.setPen(bottomRight);
        p.drawLine(x1 + inset, y2 - inset, x2 - inset, y2 - inset);
        p.drawLine(x2 - inset, y2 - inset, x2 - inset, y1 + inset);
    };
    if (down) {
        edge(dark, light, 0);
        edge(mid, BackColor(), 1);
    } else {
        edge(light, dark, 0);
        edge(BackColor(), mid, 1);
    }

    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    if (!picture_.isNull()) {
        const QSize size = picture_.deviceIndependentSize().toSize();
        const QPoint at((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
        p.drawPixmap(at + shift, picture_);
    } else if (!text().isEmpty()) {
        p.setPen(TextColor());
        p.setFont(font());
        p.drawText(r.translated(shift), Qt::AlignCenter, text());
    }

    if (hasFocus()) DrawFocusFrame(p, r.adjusted(2, 2, -2, -2), BackColor(), palette());
}

}  // namespace alpharange::platform
