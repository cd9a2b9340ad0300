// The shape control: a rectangle or rounded-rectangle outline, for decoration only. It takes
// no input and no focus.
#pragma once

#include <QColor>
#include <QWidget>

namespace alpharange::platform {

class Shape : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Rectangle = 0, RoundedRectangle = 4 };

    explicit Shape(QWidget* parent = nullptr);

    void SetKind(Kind kind);
    Kind ShapeKind() const { return kind_; }
    // An invalid colour means the system's window-text colour.
    void SetBorderColor(const QColor& colour);
    QColor BorderColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind kind_ = Kind::Rectangle;
    QColor border_;
};

}  // namespace alpharange::platform
