// The chart window: the canvas Picture1 with its two marker lines, and the Close button.
#pragma once

#include <QWidget>

class QPushButton;

namespace alpharange::platform {
class PictureBox;
class LineControl;
}  // namespace alpharange::platform

namespace alpharange {

class Form2 : public QWidget {
    Q_OBJECT
  public:
    Form2();
    ~Form2() override;

    QPushButton* Command1 = nullptr;           // "Close": hides the window
    platform::PictureBox* Picture1 = nullptr;  // the canvas
    platform::LineControl* Line1 = nullptr;    // vertical marker
    platform::LineControl* Line2 = nullptr;    // horizontal marker

    // Handlers, public so that tests can run them as the runtime does.
    void Command1_Click();
    void Picture1_MouseMove(int button, int shift, float x, float y);
};

}  // namespace alpharange
