#include "platform/event_loop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace alpharange::platform {
namespace {
std::function<void()>& EndHook() {
    static std::function<void()> hook;
    return hook;
}
bool ending = false;
}  // namespace

void DoEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetEndProgramHook(std::function<void()> hook) {
    EndHook() = std::move(hook);
    ending = false;
}

bool ProgramEnding() { return ending; }

void ShowForm(QWidget& form) {
    if (!ending) form.show();
}

void EndProgram() {
    // Closing a window may come back here (the main window's close ends the program).
    if (ending) return;
    ending = true;
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    if (const auto& hook = EndHook()) {
        hook();
    } else {
        QCoreApplication::exit(0);
    }
}

}  // namespace alpharange::platform
