#include "platform/paint_command.h"

#include <QPen>

namespace platform {
namespace {
struct Runner {
    QPainter& p;
    void operator()(const FillStep& s) const { p.fillRect(s.rect, s.color); }
    void operator()(const LineStep& s) const {
        QPen pen(s.color);
        pen.setWidth(s.width);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.drawLine(s.from, s.to);
    }
    void operator()(const TextStep& s) const {
        p.setFont(s.font);
        p.setPen(s.color);
        p.drawText(s.baseline, s.text);
    }
};
}  // namespace

void RunPaintStep(QPainter& p, const PaintStep& step) { std::visit(Runner{p}, step); }

}  // namespace platform
