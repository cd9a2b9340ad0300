// The text box control: one line of text with Click and KeyPress events.
//
// KeyPress gives the character code of a typed key (13 for Enter, 8 for Backspace, 27 for
// Escape) before the box handles the key itself; the key is never swallowed. Click is raised
// when a mouse button is pressed and released over the box. The text has no length limit.
#pragma once

#include <QLineEdit>

namespace alpharange::platform {

// Character codes KeyPress gives for the keys that type no character.
inline constexpr int EnterKey = 13;
inline constexpr int BackspaceKey = 8;
inline constexpr int EscapeKey = 27;

class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent = nullptr);

    // Background colour of the box, kept when the box is disabled; the text stays readable on it
    // in every colour scheme (readable_colours.h).
    void SetBackColor(const QColor& colour);
    // The text's colour where it reads on the background; else the nearest of its hue that does.
    void SetForeColor(const QColor& colour);

  signals:
    void Click();
    void KeyPress(int keyAscii);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A box that takes no typing shows no caret, and some styles draw no focus for it: it shows
    // the forms' focus frame (focus_frame.h).
    void paintEvent(QPaintEvent* event) override;

  private:
    bool pressed_ = false;
    QColor fore_, back_;  // as set; invalid: the parent's
};

}  // namespace alpharange::platform
