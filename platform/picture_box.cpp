#include "platform/picture_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/accessibility.h"
#include "platform/focus_frame.h"
#include "platform/fonts.h"
#include "platform/line_control.h"

namespace alpharange::platform {
namespace {

// Far outside any canvas, yet safe to turn into an int and to hand to the painter.
constexpr double PixelLimit = 1.0e6;

int RoundPixel(double v) {
    if (!(v > -PixelLimit)) return static_cast<int>(-PixelLimit);  // also NaN
    if (v > PixelLimit) return static_cast<int>(PixelLimit);
    return static_cast<int>(std::floor(v + 0.5));
}

// 96 dots per inch, so that point sizes become the same logical pixels on every screen.
constexpr int DotsPerMeter96 = 3780;

const QEvent::Type LineSyncEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), fontFamily_(TimesNewRoman) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    MakeImage(QSize(1, 1));
    InstallAccessibility();
}

PictureBox::~PictureBox() {
    EndPainting();
    for (LineControl* line : lines_) line->container_ = nullptr;
    lines_.clear();
}

QRect PictureBox::InnerRect() const {
    return QRect(BorderPixels, BorderPixels, std::max(0, width() - 2 * BorderPixels),
                 std::max(0, height() - 2 * BorderPixels));
}

void PictureBox::SetBackColor(const QColor& c) { backColor_ = c; }

void PictureBox::SetFontName(const QString& family) { fontFamily_ = family; }

void PictureBox::SetFontSize(double points) {
    if (std::isfinite(points) && points > 0) fontSize_ = points;
}

QFont PictureBox::TextFont() const { return NamedFont(fontFamily_, fontSize_); }

void PictureBox::SetScale(double left, double top, double width, double height) {
    scaleLeft_ = left;
    scaleTop_ = top;
    if (width != 0 && std::isfinite(width)) scaleWidth_ = width;
    if (height != 0 && std::isfinite(height)) scaleHeight_ = height;
    userScale_ = true;
    update();
    LineChanged();
}

QPoint PictureBox::ToPixel(double x, double y) const {
    const QSize inner = InnerRect().size();
    return QPoint(RoundPixel((x - scaleLeft_) * inner.width() / scaleWidth_),
                  RoundPixel((y - scaleTop_) * inner.height() / scaleHeight_));
}

QPointF PictureBox::ToUser(QPointF innerPixel) const {
    const QSizeF inner = InnerRect().size().expandedTo(QSize(1, 1));
    return QPointF(scaleLeft_ + innerPixel.x() * scaleWidth_ / inner.width(),
                   scaleTop_ + innerPixel.y() * scaleHeight_ / inner.height());
}

// --- the persistent image ---

void PictureBox::MakeImage(QSize innerSize) {
    EndPainting();
    const qreal dpr = devicePixelRatioF();
    const QSize logical = innerSize.expandedTo(QSize(1, 1));
    QImage next(logical * dpr, QImage::Format_RGB32);
    next.setDevicePixelRatio(dpr);
    next.setDotsPerMeterX(DotsPerMeter96);
    next.setDotsPerMeterY(DotsPerMeter96);
    next.fill(backColor_);
    if (!image_.isNull() && image_.size() != QSize(1, 1)) {
        // Keep what was drawn (a new screen scale, or a new size of the box).
        QPainter p(&next);
        p.drawImage(QRectF(QPointF(0, 0), image_.deviceIndependentSize()), image_);
    }
    image_ = std::move(next);
}

void PictureBox::EnsureImage() {
    if (InnerRect().size().expandedTo(QSize(1, 1)) != image_.deviceIndependentSize().toSize() ||
        !qFuzzyCompare(devicePixelRatioF(), image_.devicePixelRatio()))
        MakeImage(InnerRect().size());
}

QPainter& PictureBox::Painter() {
    if (!painter_) {
        EnsureImage();
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *painter_;
}

void PictureBox::EndPainting() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void PictureBox::MarkDrawn() {
    if (!drawnSinceLastPaint_) {
        drawnSinceLastPaint_ = true;
        update(InnerRect());
    }
}

const QImage& PictureBox::Image() {
    EndPainting();
    EnsureImage();
    return image_;
}

QColor PictureBox::PixelAt(int x, int y) {
    const QImage& img = Image();
    const qreal dpr = img.devicePixelRatio();
    const QPoint d(static_cast<int>(std::floor(x * dpr)), static_cast<int>(std::floor(y * dpr)));
    if (!img.rect().contains(d)) return QColor();
    return img.pixelColor(d);
}

// --- drawing ---

void PictureBox::Cls() {
    Painter();  // the image at the inner area's size
    steps_.clear();
    stepsComplete_ = true;
    Run(FillStep{QRect(QPoint(0, 0), image_.deviceIndependentSize().toSize()), backColor_});
    currentX_ = scaleLeft_;
    currentY_ = scaleTop_;
    MarkDrawn();
}

void PictureBox::SetDrawWidth(int pixels) { drawWidth_ = std::clamp(pixels, 1, 32767); }

QRect PictureBox::StrokeRect(QPoint a, QPoint b, int width) {
    const int k = StrokeOffset(width);
    return QRect(
        QPoint(std::min(a.x(), b.x()) - k, std::min(a.y(), b.y()) - k),
        QPoint(std::max(a.x(), b.x()) - k + width - 1, std::max(a.y(), b.y()) - k + width - 1));
}

PaintStep PictureBox::StrokeStep(QPoint a, QPoint b, int width, const QColor& color) {
    // Across the line the stroke covers `width` pixels from p - StrokeOffset(width) on; both end
    // pixels are covered, like the points between.
    if (a.y() == b.y() || a.x() == b.x()) {
        return FillStep{StrokeRect(a, b, width), color};
    }
    const int k = StrokeOffset(width);
    const double centre = -k + width / 2.0;
    return LineStep{QPointF(a.x() + centre, a.y() + centre),
                    QPointF(b.x() + centre, b.y() + centre), width, color};
}

void PictureBox::Run(PaintStep step) {
    RunPaintStep(Painter(), step);
    // A canvas drawn over and over without Cls stops keeping its steps rather than grow.
    if (steps_.size() < MaxKeptSteps) {
        steps_.push_back(std::move(step));
    } else {
        stepsComplete_ = false;
    }
}

void PictureBox::Replay(QPainter& p) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PaintStep& step : steps_) RunPaintStep(p, step);
    p.restore();
}

void PictureBox::DrawVisibleLines(QPainter& p, QPoint offset) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const LineControl* line : lines_)
        if (line->Visible()) DrawLineControl(p, *line, offset);
    p.restore();
}

QImage PictureBox::Snapshot() {
    QImage shot = Image().copy();
    QPainter p(&shot);
    DrawVisibleLines(p, QPoint(0, 0));
    p.end();
    return shot;
}

void PictureBox::Line(float x1, float y1, float x2, float y2, const QColor& color, LineKind kind) {
    const QPoint a = ToPixel(x1, y1);
    const QPoint b = ToPixel(x2, y2);
    const int w = drawWidth_;
    switch (kind) {
        case LineKind::Plain:
            Run(StrokeStep(a, b, w, color));
            break;
        case LineKind::Box:
            Run(StrokeStep(a, QPoint(b.x(), a.y()), w, color));
            Run(StrokeStep(QPoint(b.x(), a.y()), b, w, color));
            Run(StrokeStep(b, QPoint(a.x(), b.y()), w, color));
            Run(StrokeStep(QPoint(a.x(), b.y()), a, w, color));
            break;
        case LineKind::FilledBox:
            Run(FillStep{StrokeRect(a, b, w), color});
            break;
    }
    currentX_ = x2;
    currentY_ = y2;
    MarkDrawn();
}

void PictureBox::LineTo(float x2, float y2, const QColor& color) {
    Line(static_cast<float>(currentX_), static_cast<float>(currentY_), x2, y2, color);
}

void PictureBox::PSet(float x, float y) { PSet(x, y, foreColor_); }

void PictureBox::PSet(float x, float y, const QColor& color) {
    const QPoint a = ToPixel(x, y);
    const int k = StrokeOffset(drawWidth_);
    Run(FillStep{QRect(a.x() - k, a.y() - k, drawWidth_, drawWidth_), color});
    currentX_ = x;
    currentY_ = y;
    MarkDrawn();
}

void PictureBox::Print(const QString& text, PrintEnd end) {
    const QFont font = TextFont();
    const QFontMetricsF fm(font, &image_);
    const QPoint topLeft = ToPixel(currentX_, currentY_);
    Run(TextStep{QPointF(topLeft.x(), topLeft.y() + fm.ascent()), font, foreColor_, text});
    const QSizeF inner = InnerRect().size();
    if (end == PrintEnd::Continued) {
        currentX_ += fm.horizontalAdvance(text) * scaleWidth_ / inner.width();
    } else {
        currentX_ = scaleLeft_;
        currentY_ += fm.height() * scaleHeight_ / inner.height();
    }
    MarkDrawn();
}

double PictureBox::TextWidth(const QString& text) const {
    const QFontMetricsF fm(TextFont(), &image_);
    return fm.horizontalAdvance(text) * std::abs(scaleWidth_) / std::max(1, InnerRect().width());
}

double PictureBox::TextHeight(const QString&) const {
    const QFontMetricsF fm(TextFont(), &image_);
    return fm.height() * std::abs(scaleHeight_) / std::max(1, InnerRect().height());
}

void PictureBox::SetMousePointer(int pointer) {
    if (pointer == mousePointer_) return;
    mousePointer_ = pointer;
    if (pointer == 2)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

// --- line controls ---

void PictureBox::AddLine(LineControl* line) { lines_.push_back(line); }

void PictureBox::RemoveLine(LineControl* line) {
    lines_.erase(std::remove(lines_.begin(), lines_.end(), line), lines_.end());
    update(line->shown_);
}

void PictureBox::LineChanged() {
    if (linesPending_) return;
    linesPending_ = true;
    // Ahead of the repaint request, so the strips are known before the repaint.
    QCoreApplication::postEvent(this, new QEvent(LineSyncEvent), Qt::HighEventPriority);
}

void PictureBox::SyncLines() {
    linesPending_ = false;
    for (LineControl* line : lines_) line->Sync();
}

QRect PictureBox::LineStrip(const LineControl& line) const {
    const QPoint a = ToPixel(line.X1(), line.Y1());
    const QPoint b = ToPixel(line.X2(), line.Y2());
    const int w = line.BorderWidth();
    QRect r = StrokeRect(a, b, w);
    if (a.x() != b.x() && a.y() != b.y()) r.adjust(-w, -w, w, w);  // a slanted stroke's corners
    return r.translated(BorderPixels, BorderPixels).intersected(InnerRect());
}

void PictureBox::DrawLineControl(QPainter& p, const LineControl& line, QPoint offset) const {
    RunPaintStep(p, StrokeStep(ToPixel(line.X1(), line.Y1()) + offset,
                               ToPixel(line.X2(), line.Y2()) + offset, line.BorderWidth(),
                               line.BorderColor()));
}

// --- events ---

bool PictureBox::event(QEvent* e) {
    if (e->type() == LineSyncEvent) {
        if (linesPending_) SyncLines();
        return true;
    }
    return QWidget::event(e);
}

void PictureBox::resizeEvent(QResizeEvent* e) {
    EnsureImage();
    if (!userScale_) {
        scaleWidth_ = std::max(1, InnerRect().width());
        scaleHeight_ = std::max(1, InnerRect().height());
    }
    LineChanged();
    QWidget::resizeEvent(e);
}

void PictureBox::paintEvent(QPaintEvent* e) {
    if (linesPending_) SyncLines();
    EndPainting();
    EnsureImage();
    drawnSinceLastPaint_ = false;
    if (paintObserver_) paintObserver_(e->region());

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The sunken 3-D border: shadow and dark shadow above and left, highlight and light below and
    // right.
    const QRect all = rect();
    const QPalette& pal = palette();
    auto frame = [&p](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    frame(all, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    frame(all.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));

    // The image, only where the repaint asks for it.
    const QRect inner = InnerRect();
    const qreal dpr = image_.devicePixelRatio();
    for (const QRect& r : e->region()) {
        const QRect target = r.intersected(inner);
        if (target.isEmpty()) continue;
        const QRectF source(QPointF(target.x() - inner.x(), target.y() - inner.y()) * dpr,
                            QSizeF(target.size()) * dpr);
        p.drawImage(QRectF(target), image_, source);
    }

    // The line controls above it, the later ones on top.
    p.setClipRect(inner, Qt::IntersectClip);
    for (const LineControl* line : lines_)
        if (line->Visible()) DrawLineControl(p, *line, QPoint(BorderPixels, BorderPixels));
    // The focus shows inside the border, which keeps its 3-D look; the image (and every copy or
    // export of it) is left as drawn.
    if (hasFocus()) DrawFocusFrame(p, inner, backColor_, pal);
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    int button = 0;
    if (e->buttons() & Qt::LeftButton) button |= 1;
    if (e->buttons() & Qt::RightButton) button |= 2;
    if (e->buttons() & Qt::MiddleButton) button |= 4;
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    const QPointF user = ToUser(e->position() - QPointF(BorderPixels, BorderPixels));
    emit MouseMove(button, shift, static_cast<float>(user.x()), static_cast<float>(user.y()));
}

}  // namespace alpharange::platform
