#include "platform/result_label.h"

#include <QAccessible>
#include <algorithm>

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
    setAccessibleDescription(text);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

int ResultLabel::LineHeight() const {
    return fontMetrics().lineSpacing() + 2 * (frameWidth() + margin());
}

QSize ResultLabel::sizeHint() const {
    const QSize hint = QLabel::sizeHint();
    return QSize(hint.width(), std::max(hint.height(), LineHeight()));
}

QSize ResultLabel::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(hint.width(), std::max(hint.height(), LineHeight()));
}

int ResultLabel::heightForWidth(int width) const {
    return std::max(QLabel::heightForWidth(width), LineHeight());
}

}  // namespace alpharange::platform
