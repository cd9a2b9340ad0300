/*
 * Fetches the one shared RbsWindow, then shows, raises and activates it in turn.
 */
#include "ui/rbs/rbs_window_launcher.h"

#include "platform/form_instance.h"
#include "ui/rbs/rbs_window.h"

namespace alpharange {

void ShowRbsWindow() {
    RbsWindow& w = platform::Instance<RbsWindow>::Get();
    w.show();
    w.raise();
    w.activateWindow();
}

}  // namespace alpharange
