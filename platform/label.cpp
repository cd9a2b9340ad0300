#include "platform/label.h"

#include <QFontMetrics>

#include "platform/accessibility.h"
#include "platform/readable_colours.h"

namespace alpharange::platform {

Label::Label(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    InstallAccessibility();
}

void Label::SetCaption(const QString& caption) {
    setText(caption);
    Fit();
}

void Label::SetForeColor(const QColor& colour) {
    fore_ = colour;
    SetReadableColours(this, QPalette::WindowText, QPalette::Window, fore_, back_);
}

void Label::SetBackColor(const QColor& colour) {
    back_ = colour;
    SetReadableColours(this, QPalette::WindowText, QPalette::Window, fore_, back_);
    setAutoFillBackground(true);
}

void Label::SetSingleBorder(bool on) {
    setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(1);
    Fit();
}

void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Fit();
}

void Label::Place(const QRect& box) {
    box_ = box;
    setGeometry(box);
    Fit();
}

void Label::ReadAs(const QString& spoken, std::initializer_list<Label*> parts) {
    setAccessibleName(spoken);
    for (Label* part : parts) part->captionPart_ = true;
}

void Label::Fit() {
    if (!autoSize_ || box_.isNull()) return;
    const QFontMetrics fm(font());
    const int frame = 2 * frameWidth();
    const int needW = fm.horizontalAdvance(text()) + frame + 1;
    const int needH = fm.height() + frame;
    QRect r = box_;
    if (needW > r.width()) {
        const int grow = needW - r.width();
        if (alignment() & Qt::AlignHCenter)
            r.adjust(-grow / 2, 0, grow - grow / 2, 0);
        else
            r.setWidth(needW);
    }
    if (needH > r.height()) r.setHeight(needH);
    setGeometry(r);
}

}  // namespace alpharange::platform
