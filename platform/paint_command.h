// One drawing step of a picture box as a value: a filled rectangle, a stroked line or a text,
// in logical pixels of the box's inner area. The box runs each step on its image and keeps it,
// so the same steps can be run again on another painter (an SVG generator) and give the same
// picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QString>
#include <variant>

namespace platform {

struct FillStep {
    QRect rect;
    QColor color;
};
struct LineStep {
    QPointF from, to;
    int width = 1;
    QColor color;
};
struct TextStep {
    QPointF baseline;  // left end of the text's baseline
    QFont font;
    QColor color;
    QString text;
};
using PaintStep = std::variant<FillStep, LineStep, TextStep>;

// Runs step on p (square caps and mitre joins for lines, as the box draws them).
void RunPaintStep(QPainter& p, const PaintStep& step);

}  // namespace platform
