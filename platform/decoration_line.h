// The line control of the main window's decoration: a one-pixel segment between two points
// of its container, in twips. (Part of the main window's control kinds.) It takes no input.
#pragma once

#include <QColor>
#include <QWidget>

namespace alpharange::platform {

class DecorationLine : public QWidget {
    Q_OBJECT
  public:
    explicit DecorationLine(QWidget* parent = nullptr);

    // End points in twips of the container; the widget covers the segment's bounding box.
    void SetPoints(int x1, int y1, int x2, int y2);
    // An invalid colour means the system's window-text colour.
    void SetBorderColor(const QColor& colour);
    QColor BorderColor() const;
    QLine Segment() const { return segment_; }  // in container pixels

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLine segment_;
    QColor colour_;
};

}  // namespace alpharange::platform
