#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace alpharange::platform {
namespace {
std::function<void(const QString&)>& Interceptor() {
    static std::function<void(const QString&)> interceptor;
    return interceptor;
}
}  // namespace

void SetMessageBoxInterceptor(std::function<void(const QString&)> interceptor) {
    Interceptor() = std::move(interceptor);
}

void MsgBox(const QString& text) {
    if (const auto& intercept = Interceptor()) {
        intercept(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, ProgramName, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace alpharange::platform
