// Form3, the source credit window: names the published report the tables come from.
// Borderless, out of the taskbar, at a fixed place; its Close button, Enter and Escape hide it.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "platform/label.h"
#include "platform/shape.h"

namespace alpharange {

class Form3 : public QWidget {
    Q_OBJECT
  public:
    Form3();

    platform::Label* Label1 = nullptr;
    platform::Label* Label3 = nullptr;
    platform::Label* Label5 = nullptr;
    platform::Label* Label7 = nullptr;
    platform::Label* Label2 = nullptr;
    platform::Label* Label4 = nullptr;
    QPushButton* Command1 = nullptr;
    platform::Shape* Shape2 = nullptr;
    platform::Shape* Shape1 = nullptr;

    void Command1_Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace alpharange
