// The graphical command button: a raised face in its own background colour that shows a
// picture (or, without one, its caption) centred, sinks while pressed and shows a dotted
// focus frame (focus_frame.h). Click is QAbstractButton::clicked.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace alpharange::platform {

class GraphicalButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit GraphicalButton(QWidget* parent = nullptr);

    // An invalid colour means the system's button face.
    void SetBackColor(const QColor& colour);
    QColor BackColor() const;
    // The caption's colour: the palette's button text, readable on the face in every scheme.
    QColor TextColor() const;
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // Enter presses it, as Space does

  private:
    QColor back_;
    QPixmap picture_;
};

}  // namespace alpharange::platform
