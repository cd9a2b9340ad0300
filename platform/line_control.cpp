#include "platform/line_control.h"

#include "platform/picture_box.h"

namespace alpharange::platform {

LineControl::LineControl(PictureBox* container, const QString& name)
    : QObject(container), container_(container) {
    setObjectName(name);
    if (container_) {
        container_->AddLine(this);
        Changed();
    }
}

LineControl::~LineControl() {
    if (container_) container_->RemoveLine(this);
}

void LineControl::SetX1(float v) {
    if (v == x1_) return;
    x1_ = v;
    Changed();
}

void LineControl::SetY1(float v) {
    if (v == y1_) return;
    y1_ = v;
    Changed();
}

void LineControl::SetX2(float v) {
    if (v == x2_) return;
    x2_ = v;
    Changed();
}

void LineControl::SetY2(float v) {
    if (v == y2_) return;
    y2_ = v;
    Changed();
}

void LineControl::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed();
}

void LineControl::SetBorderColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    shownColorDirty_ = true;
    Changed();
}

void LineControl::SetBorderWidth(int pixels) {
    pixels = pixels < 1 ? 1 : pixels;
    if (pixels == width_) return;
    width_ = pixels;
    Changed();
}

QRect LineControl::Strip() const {
    if (!visible_ || !container_) return QRect();
    return container_->LineStrip(*this);
}

void LineControl::Changed() {
    if (container_) container_->LineChanged();
}

void LineControl::Sync() {
    if (!container_) return;
    const QRect now = Strip();
    if (now == shown_ && !shownColorDirty_) return;
    container_->update(shown_);
    container_->update(now);
    shown_ = now;
    shownColorDirty_ = false;
}

}  // namespace alpharange::platform
