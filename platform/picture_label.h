// A picture box that only shows a picture and takes the focus (the main window's Picture1): a
// label of its picture, with the forms' focus frame while it has the focus.
#pragma once

#include <QLabel>

namespace alpharange::platform {

class PictureLabel : public QLabel {
    Q_OBJECT
  public:
    explicit PictureLabel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace alpharange::platform
