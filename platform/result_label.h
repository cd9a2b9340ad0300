// A label that shows a result or a message: its accessible name says what it is (its caption
// or its role), its description is the text it shows, kept up to date with it, so that a
// screen reader reads the value and hears it change.
//
// The text wraps at the label's width, and the label keeps the height of one line while it is
// empty, so a message that appears neither widens the window nor moves what lies below it.
#pragma once

#include <QLabel>

namespace alpharange::platform {

class ResultLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ResultLabel(QWidget* parent = nullptr);

    // QLabel's own, which they hide: the shown text and the description change together.
    void setText(const QString& text);
    void clear() { setText(QString()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

  private:
    int LineHeight() const;
};

}  // namespace alpharange::platform
