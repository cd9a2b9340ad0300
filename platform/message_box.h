// The program's modal message box: the text, an exclamation icon, one OK button, titled with
// the program's name. Every message box of the program goes through MsgBox, so tests can take
// the messages instead of blocking on a dialog.
#pragma once

#include <QString>
#include <functional>

namespace alpharange::platform {

inline const QString ProgramName = QStringLiteral("AlphaRange");

// Shows text modally and returns when OK is pressed (or the interceptor has taken it).
void MsgBox(const QString& text);

// While set, MsgBox hands the text to the interceptor instead of showing a dialog.
// Pass nullptr to show dialogs again.
void SetMessageBoxInterceptor(std::function<void(const QString&)> interceptor);

}  // namespace alpharange::platform
