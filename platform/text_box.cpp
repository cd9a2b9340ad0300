#include "platform/text_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <limits>

#include "platform/focus_frame.h"
#include "platform/readable_colours.h"

namespace alpharange::platform {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());  // a line edit cuts at 32767 otherwise
}

void TextBox::SetBackColor(const QColor& colour) {
    back_ = colour;
    SetReadableColours(this, QPalette::Text, QPalette::Base, fore_, back_);
}

void TextBox::SetForeColor(const QColor& colour) {
    fore_ = colour;
    SetReadableColours(this, QPalette::Text, QPalette::Base, fore_, back_);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    int code = -1;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            code = EnterKey;
            break;
        case Qt::Key_Backspace:
            code = BackspaceKey;
            break;
        case Qt::Key_Escape:
            code = EscapeKey;
            break;
        default:
            if (!event->text().isEmpty()) code = event->text().at(0).unicode();
            break;
    }
    // The handler may show a modal box or change the text; the key goes on to the box after it.
    if (code >= 0) emit KeyPress(code);
    QLineEdit::keyPressEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    QLineEdit::mousePressEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && rect().contains(event->position().toPoint())) emit Click();
}

void TextBox::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!hasFocus() || !isReadOnly()) return;
    QPainter p(this);
    DrawFocusFrame(p, rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Base), palette());
}

}  // namespace alpharange::platform
