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

template <class T>
void LineControl::Set(T& field, T v) {
    if (v == field) return;
    field = v;
    Changed();
}

void LineControl::SetX1(float v) { Set(x1_, v); }
void LineControl::SetY1(float v) { Set(y1_, v); }
void LineControl::SetX2(float v) { Set(x2_, v); }
void LineControl::SetY2(float v) { Set(y2_, v); }
void LineControl::SetVisible(bool v) { Set(visible_, v); }
void LineControl::SetBorderWidth(int pixels) { Set(width_, pixels < 1 ? 1 : pixels); }

void LineControl::SetBorderColor(const QColor& c) {
    if (c == color_) return;
    shownColorDirty_ = true;
    Set(color_, c);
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
