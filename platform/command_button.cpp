#include "platform/command_button.h"

#include <QPainter>

#include "platform/accessibility.h"
#include "platform/focus_frame.h"
#include "platform/readable_colours.h"

namespace alpharange::platform {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    // the style's own colours, unless a style puts its caption too faintly on its face
    SetReadableColours(this, QPalette::ButtonText, QPalette::Button, QColor(), QColor());
    InstallAccessibility();
}

CommandButton::CommandButton(const QString& caption, QWidget* parent) : CommandButton(parent) {
    setText(caption);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    if (IsPressKey(*event) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CommandButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    DrawFocusFrame(p, rect().adjusted(3, 3, -3, -3), palette().color(QPalette::Button), palette());
}

}  // namespace alpharange::platform
