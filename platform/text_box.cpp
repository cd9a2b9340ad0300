#include "platform/text_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <limits>

namespace alpharange::platform {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());  // a line edit cuts at 32767 otherwise
}

void TextBox::SetBackColor(const QColor& colour) {
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, colour);
    setPalette(p);
}

void TextBox::SetForeColor(const QColor& colour) {
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Text, colour);
    setPalette(p);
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

}  // namespace alpharange::platform
