// The line control: a straight line that stands above a picture box's persistent image and is
// no part of it. Its ends are in the container's user scale, in single precision.
//
// Changes are gathered: the setters only note what changed, and just before the next repaint
// the container invalidates the strip the line left and the strip it entered, once, whatever
// the number of setter calls between (so X1 then X2 moves a vertical line without ever
// invalidating the slanted line in between). The drawing under the line is never redrawn.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>

namespace alpharange::platform {

class PictureBox;

class LineControl : public QObject {
    Q_OBJECT
  public:
    // The line belongs to container, which draws it; later lines stand above earlier ones.
    explicit LineControl(PictureBox* container, const QString& name = QString());
    ~LineControl() override;

    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    bool Visible() const { return visible_; }
    QColor BorderColor() const { return color_; }
    int BorderWidth() const { return width_; }

    void SetX1(float v);
    void SetY1(float v);
    void SetX2(float v);
    void SetY2(float v);
    void SetVisible(bool v);
    void SetBorderColor(const QColor& c);
    void SetBorderWidth(int pixels);

    // The pixels the line covers now, in the container's widget coordinates (empty when hidden).
    QRect Strip() const;

  private:
    friend class PictureBox;
    // Sets field to v and notes the change, if v differs.
    template <class T>
    void Set(T& field, T v);
    void Changed();
    // Invalidates the strip shown last and the strip now, if they differ. Called by the container.
    void Sync();

    PictureBox* container_;
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    bool visible_ = true;
    QColor color_ = Qt::black;
    int width_ = 1;
    QRect shown_;  // the strip last handed to the container for painting
    bool shownColorDirty_ = false;
};

}  // namespace alpharange::platform
