// A label that shows a result or a message: its accessible name says what it is (its caption
// or its role), its description is the text it shows, kept up to date with it, so that a
// screen reader reads the value and hears it change.
//
// The text wraps at the label's width, so a long message never widens the window.
#pragma once

#include <QLabel>

namespace alpharange::platform {

class ResultLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ResultLabel(QWidget* parent = nullptr);

    // QLabel's own, which they hide: a screen reader is told the description changed.
    void setText(const QString& text);
    void clear() { setText(QString()); }
};

}  // namespace alpharange::platform
