#include "platform/command_button.h"

#include <QPainter>

#include "platform/accessibility.h"
#include "platform/focus_frame.h"

namespace alpharange::platform {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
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
