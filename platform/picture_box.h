// The picture box: a drawing surface with a persistent image, a user scale and the 2-pixel
// sunken 3-D border.
//
// Everything drawn goes into the persistent image of the inner area (the box less its border),
// which is what the screen shows, so repainting, uncovering or showing the box again never
// needs the drawing again. The image has the device pixel ratio of the screen, so it is crisp
// at 200 %. Coordinates are in the user scale: x runs from ScaleLeft over ScaleWidth across the
// inner area, y from ScaleTop over ScaleHeight down it (a negative height makes y grow upward).
// Lines are drawn without antialiasing; texts are antialiased.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/paint_command.h"

namespace platform {

class LineControl;

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    static constexpr int BorderPixels = 2;  // the sunken 3-D border, on each side

    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    // The inner area in widget coordinates (logical pixels).
    QRect InnerRect() const;

    // Colours and font. Setting BackColor does not clear the image; Cls does.
    void SetBackColor(const QColor& c);
    QColor BackColor() const { return backColor_; }
    void SetForeColor(const QColor& c) { foreColor_ = c; }
    QColor ForeColor() const { return foreColor_; }
    // The family and style of the text font; its size is FontSize.
    void SetFontName(const QString& family);
    void SetFontSize(double points);
    double FontSize() const { return fontSize_; }
    QFont TextFont() const;

    // The user scale (logical pixels of the inner area until it is set).
    void SetScale(double left, double top, double width, double height);
    double ScaleLeft() const { return scaleLeft_; }
    double ScaleTop() const { return scaleTop_; }
    double ScaleWidth() const { return scaleWidth_; }
    double ScaleHeight() const { return scaleHeight_; }
    // User scale to the logical pixel of the inner area (0,0 its top-left pixel), to the nearest
    // pixel.
    QPoint ToPixel(double x, double y) const;
    // A logical position within the inner area to the user scale.
    QPointF ToUser(QPointF innerPixel) const;

    // Drawing into the persistent image.
    void Cls();  // clears to BackColor; current point to ScaleLeft, ScaleTop
    void SetDrawWidth(int pixels);
    int DrawWidth() const { return drawWidth_; }
    enum class LineKind { Plain, Box, FilledBox };
    // Line (x1, y1)-(x2, y2), colour [, B | BF]; leaves the current point at (x2, y2).
    void Line(float x1, float y1, float x2, float y2, const QColor& color,
              LineKind kind = LineKind::Plain);
    // Line -(x2, y2), colour: from the current point.
    void LineTo(float x2, float y2, const QColor& color);
    // PSet (x, y): the point in ForeColor (or the colour given), DrawWidth pixels square.
    void PSet(float x, float y);
    void PSet(float x, float y, const QColor& color);
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }
    // Print text: in ForeColor, the text cell's top-left corner at the current point. Continued
    // (a trailing ";") leaves the current point at the text's right end on the same top line;
    // Ended moves it to ScaleLeft on the next line.
    enum class PrintEnd { Ended, Continued };
    void Print(const QString& text, PrintEnd end = PrintEnd::Ended);
    // Size of text in the current font, in user units (both positive).
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // MousePointer 0: the default arrow; 2: a crosshair. Other values show the default arrow.
    void SetMousePointer(int pointer);
    int MousePointer() const { return mousePointer_; }

    // The persistent image (finishing any drawing in progress), device pixels at DevicePixelRatio.
    const QImage& Image();
    // The colour of the logical inner pixel (x, y) of the image (its top-left device pixel).
    QColor PixelAt(int x, int y);

    // The same image with the visible line controls over it: the inner area as the screen shows it.
    QImage Snapshot();
    // Runs every drawing step since the last Cls again on p, in logical pixels of the inner area
    // (0,0 its top-left pixel): the image's picture on another device, such as an SVG generator.
    // False when the canvas was drawn so often without Cls that the early steps were let go.
    void Replay(QPainter& p) const;
    bool ReplayComplete() const { return stepsComplete_; }
    // The visible line controls on p, moved by offset from the inner area's coordinates.
    void DrawVisibleLines(QPainter& p, QPoint offset) const;

    // Called with the region of every repaint of the box (tests look at what gets repainted).
    void SetPaintObserver(std::function<void(const QRegion&)> observer) {
        paintObserver_ = std::move(observer);
    }
    // Hands every line control's pending change to the repaint now (also done before each repaint).
    void SyncLines();

  signals:
    // The mouse moved over the box: button and shift as bit masks (1 left, 2 right, 4 middle;
    // 1 shift, 2 ctrl, 4 alt), x and y in the user scale.
    void MouseMove(int button, int shift, float x, float y);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    friend class LineControl;
    void AddLine(LineControl* line);
    void RemoveLine(LineControl* line);
    void LineChanged();  // a line control has a change waiting
    QRect LineStrip(const LineControl& line) const;
    void DrawLineControl(QPainter& p, const LineControl& line, QPoint offset) const;

    QPainter& Painter();  // the painter on the image, begun on first use
    void EndPainting();
    void MakeImage(QSize innerSize);
    void EnsureImage();  // the image of the inner area's size, at the screen's pixel ratio
    void MarkDrawn();
    // A stroke `width` pixels wide through logical pixel p covers p - StrokeOffset(width) and the
    // pixels after it: the extra pixel of an even width goes up and to the left.
    static int StrokeOffset(int width) { return width / 2; }
    static PaintStep StrokeStep(QPoint a, QPoint b, int width, const QColor& color);
    void Run(PaintStep step);  // on the image, and kept for Replay

    QImage image_;
    static constexpr std::size_t MaxKeptSteps = 200000;
    std::vector<PaintStep> steps_;  // every drawing step since the last Cls
    bool stepsComplete_ = true;
    std::unique_ptr<QPainter> painter_;
    bool drawnSinceLastPaint_ = false;
    QColor backColor_ = QColor(255, 255, 255);
    QColor foreColor_ = QColor(0, 0, 0);
    QString fontFamily_;
    double fontSize_ = 12;
    double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
    bool userScale_ = false;  // until SetScale, the scale is the inner area's logical pixels
    int drawWidth_ = 1;
    double currentX_ = 0, currentY_ = 0;
    int mousePointer_ = 0;
    std::vector<LineControl*> lines_;
    bool linesPending_ = false;
    std::function<void(const QRegion&)> paintObserver_;
};

}  // namespace platform
