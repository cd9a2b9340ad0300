#include "platform/result_label.h"

#include <QAccessible>

#include "platform/accessibility.h"

namespace alpharange::platform {

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    InstallAccessibility();
}

void ResultLabel::setText(const QString& text) {
    if (text == this->text()) return;
    QLabel::setText(text);
    // Its reading (platform/accessibility.cpp) gives the text itself; tell the reader it changed.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace alpharange::platform
