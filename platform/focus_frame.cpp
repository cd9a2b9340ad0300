#include "platform/focus_frame.h"

#include <QPainter>
#include <QPalette>

#include "platform/readable_colours.h"

namespace alpharange::platform {

void DrawFocusFrame(QPainter& p, const QRect& r, const QColor& back, const QPalette& palette) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    QPen pen(ReadableOn(palette.color(QPalette::Highlight), back, 3.0), 2, Qt::DotLine);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    p.restore();
}

}  // namespace alpharange::platform
