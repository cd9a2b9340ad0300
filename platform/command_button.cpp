#include "platform/command_button.h"

#include "platform/accessibility.h"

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

}  // namespace alpharange::platform
