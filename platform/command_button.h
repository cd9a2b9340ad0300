// The command button: a push button that Enter presses while it has the focus, as Space does,
// in any window (Qt presses a focused button on Enter only in dialogs), and that shows the forms'
// focus frame (focus_frame.h) however the focus came. Click is clicked().
#pragma once

#include <QKeyEvent>
#include <QPushButton>

namespace alpharange::platform {

// True for Enter or Return without Ctrl, Alt or Meta: the key that presses a focused button.
inline bool IsPressKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && held == Qt::NoModifier;
}

class CommandButton : public QPushButton {
    Q_OBJECT
  public:
    explicit CommandButton(QWidget* parent = nullptr);
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace alpharange::platform
