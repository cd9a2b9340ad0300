#include "ui/range/bragg_render.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "ui/range/bragg_plot_model.h"
#include "ui/range/plot_ticks.h"

namespace alpharange {
namespace {

constexpr double LeftMargin = 70, RightMargin = 18, TopMargin = 30, BottomMargin = 46;

struct Axis {
    bool log = false;
    double lo = 0, hi = 1;  // in the model's unit
    double pixelLo = 0, pixelHi = 1;
    double At(double v) const {
        const double t = log ? (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo))
                             : (v - lo) / (hi - lo);
        return pixelLo + t * (pixelHi - pixelLo);
    }
    bool Shows(double v) const { return std::isfinite(v) && (!log || v > 0); }
};

// Tick values across [lo, hi]: 1, 2 or 5 times a power of ten apart, or the decades of a log axis.
std::vector<double> Ticks(const Axis& a) {
    std::vector<double> ticks;
    if (a.log) {
        for (double d = std::pow(10.0, std::ceil(std::log10(a.lo) - 1e-9)); d <= a.hi * (1 + 1e-9);
             d *= 10)
            ticks.push_back(d);
        return ticks;
    }
    return EvenTicks(a.lo, a.hi, 6);
}

QString Number(double v) { return QString::number(v, 'g', 4); }

// The depth axis's unit: µm, mm or cm, whichever keeps the numbers short.
struct DepthUnit {
    double perUm;
    const char* name;
};
DepthUnit ChooseDepthUnit(double maxUm) {
    if (maxUm >= 1e5) return {1e-4, "cm"};
    if (maxUm >= 5e3) return {1e-3, "mm"};
    return {1, "µm"};
}

Axis DepthAxis(const BraggPlotModel& m, double left, double right) {
    Axis a;
    a.log = m.logDepth;
    // To a little past the stopping point, else to the back of the stack.
    double hi = 0;
    for (double d : m.depthUm) hi = std::max(hi, d);
    for (double d : m.beamDepthUm) hi = std::max(hi, d);
    if (m.stopUm) {
        hi = std::max(hi, *m.stopUm) * 1.06;
    } else {
        for (const BraggLayerSpan& l : m.layers) hi = std::max(hi, l.endUm);
    }
    if (!(hi > 0)) hi = 1;
    a.hi = hi;
    if (a.log) {
        double lo = hi;
        for (double d : m.depthUm)
            if (d > 0) lo = std::min(lo, d);
        a.lo = std::max(lo, hi * 1e-6);
        if (!(a.lo < a.hi)) a.lo = a.hi / 10;
    } else {
        a.lo = 0;
    }
    a.pixelLo = left;
    a.pixelHi = right;
    return a;
}

Axis StoppingAxis(const BraggPlotModel& m, double bottom, double top) {
    Axis a;
    a.log = m.logStopping;
    double hi = 0, lo = 0;
    for (double s : m.stoppingKeVPerUm)
        if (std::isfinite(s) && s > 0) {
            hi = std::max(hi, s);
            lo = lo > 0 ? std::min(lo, s) : s;
        }
    if (!(hi > 0)) hi = lo = 1;
    if (a.log) {
        a.lo = std::pow(10.0, std::floor(std::log10(lo)));
        a.hi = std::pow(10.0, std::ceil(std::log10(hi * 1.05)));
        if (!(a.lo < a.hi)) a.hi = a.lo * 10;
    } else {
        a.lo = 0;
        a.hi = hi * 1.1;
    }
    a.pixelLo = bottom;
    a.pixelHi = top;
    return a;
}

void DrawLayers(QPainter& p, const BraggPlotModel& m, const Axis& x, const QRectF& plot) {
    const QFontMetricsF fm(p.font());
    for (std::size_t i = 0; i < m.layers.size(); ++i) {
        const BraggLayerSpan& l = m.layers[i];
        const double from =
            x.Shows(l.startUm) ? std::max(plot.left(), x.At(l.startUm)) : plot.left();
        const double to = std::min(plot.right(), x.Shows(l.endUm) ? x.At(l.endUm) : plot.left());
        if (!(to > from)) continue;
        if (i % 2 == 1)
            p.fillRect(QRectF(from, plot.top(), to - from, plot.height()), QColor(232, 238, 247));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        if (i > 0) p.drawLine(QPointF(from, plot.top()), QPointF(from, plot.bottom()));
        const QString name = QStringLiteral("%1 %2").arg(i + 1).arg(QString::fromStdString(l.name));
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRectF(from + 2, plot.top() - TopMargin + 4, to - from - 4, TopMargin - 6),
                   Qt::AlignLeft | Qt::AlignBottom,
                   fm.elidedText(name, Qt::ElideRight, to - from - 4));
    }
}

void DrawAxes(QPainter& p, const Axis& x, const Axis& y, const QRectF& plot, DepthUnit unit) {
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(plot);
    for (double t : Ticks(x)) {
        const double px = x.At(t);
        if (px < plot.left() - 0.5 || px > plot.right() + 0.5) continue;
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        const QString text = Number(t * unit.perUm);
        p.drawText(QPointF(px - fm.horizontalAdvance(text) / 2, plot.bottom() + 6 + fm.ascent()),
                   text);
    }
    for (double t : Ticks(y)) {
        const double py = y.At(t);
        if (py < plot.top() - 0.5 || py > plot.bottom() + 0.5) continue;
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
        const QString text = Number(t);
        p.drawText(QPointF(plot.left() - 6 - fm.horizontalAdvance(text), py + fm.ascent() / 2 - 1),
                   text);
    }
    const QString depthTitle = QStringLiteral("Depth (%1)").arg(QString::fromUtf8(unit.name));
    p.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(depthTitle) / 2,
                       plot.bottom() + 8 + fm.height() + fm.ascent()),
               depthTitle);
    p.save();
    p.translate(14, plot.center().y());
    p.rotate(-90);
    // In a short picture the unit alone, so that the title stays inside it.
    const QString fullTitle = QStringLiteral("Stopping power (keV/µm)");
    const bool fits = fm.horizontalAdvance(fullTitle) <= 2 * plot.center().y() - 4;
    const QString stoppingTitle = fits ? fullTitle : QStringLiteral("keV/µm");
    p.drawText(QPointF(-fm.horizontalAdvance(stoppingTitle) / 2, fm.ascent() / 2), stoppingTitle);
    p.restore();
}

// A polyline drawn in pieces of 64 points that share their end points: with round caps and joins
// it looks the same, and the antialiasing rasterizer, whose cost grows faster than the length of
// one outline, takes a fraction of the time.
void StrokeRun(QPainter& p, const QPolygonF& run) {
    constexpr qsizetype Piece = 64;
    for (qsizetype from = 0;; from += Piece - 1) {
        const qsizetype count = std::min(Piece, run.size() - from);
        p.drawPolyline(run.constData() + from, static_cast<int>(count));
        if (from + count >= run.size()) break;
    }
}

// Each run of points that the axes can show, one polyline, in the painter's pen. On a raster
// device a point within half a pixel of the last one drawn is left out (the samples crowd where
// the curve ends, and each costs the stroker as much as a long segment); a vector picture, which
// may be enlarged, keeps every sample.
void DrawRuns(QPainter& p, const std::vector<double>& depth, const std::vector<double>& stopping,
              const Axis& x, const Axis& y) {
    const bool raster = p.paintEngine() && p.paintEngine()->type() != QPaintEngine::SVG;
    QPolygonF run;
    std::optional<QPointF> skipped;  // the last point left out of the run
    const std::size_t n = std::min(depth.size(), stopping.size());
    for (std::size_t i = 0; i <= n; ++i) {
        const bool shown = i < n && x.Shows(depth[i]) && y.Shows(stopping[i]);
        if (shown) {
            const QPointF at(x.At(depth[i]), y.At(stopping[i]));
            if (raster && !run.isEmpty() && std::abs(at.x() - run.back().x()) < 0.5 &&
                std::abs(at.y() - run.back().y()) < 0.5) {
                skipped = at;
                continue;
            }
            run << at;
            skipped.reset();
        } else if (!run.isEmpty()) {
            if (skipped) run << *skipped;  // the run still ends at its last point
            if (raster && p.pen().style() == Qt::SolidLine) {  // a dash pattern runs on whole
                StrokeRun(p, run);
            } else {
                p.drawPolyline(run);
            }
            run.clear();
            skipped.reset();
        }
    }
}

void DrawCurve(QPainter& p, const BraggPlotModel& m, const Axis& x, const Axis& y) {
    p.setPen(QPen(QColor(0, 60, 170), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    DrawRuns(p, m.depthUm, m.stoppingKeVPerUm, x, y);
}

// The beam's curve, dashed, and what it is, at the plot's top left.
void DrawBeam(QPainter& p, const BraggPlotModel& m, const Axis& x, const Axis& y,
              const QRectF& plot, DepthUnit unit) {
    if (m.beamKeVPerUm.empty()) return;
    const QColor colour(190, 90, 0);
    p.setPen(QPen(colour, 2, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    DrawRuns(p, m.beamDepthUm, m.beamKeVPerUm, x, y);
    const QFontMetricsF fm(p.font());
    const QString text = QStringLiteral("beam of one energy, range straggling σ = %1 %2")
                             .arg(Number(m.beamSigmaUm * unit.perUm), QString::fromUtf8(unit.name));
    p.setPen(colour);
    p.drawText(QPointF(plot.left() + 6, plot.top() + fm.ascent() + 4), text);
}

void DrawStop(QPainter& p, const BraggPlotModel& m, const Axis& x, const QRectF& plot,
              DepthUnit unit) {
    if (!m.stopUm || !x.Shows(*m.stopUm)) return;
    const double px = std::clamp(x.At(*m.stopUm), plot.left(), plot.right());
    p.setPen(QPen(QColor(200, 0, 0), 1.5, Qt::DashLine));
    p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    const QFontMetricsF fm(p.font());
    const QString text = QStringLiteral("stops at %1 %2")
                             .arg(Number(*m.stopUm * unit.perUm), QString::fromUtf8(unit.name));
    const double w = fm.horizontalAdvance(text);
    const double left = px - w - 6 >= plot.left() + 2 ? px - w - 6 : px + 6;
    p.setPen(QColor(200, 0, 0));
    p.drawText(QPointF(left, plot.bottom() - 6 - fm.descent()), text);
}

void DrawPeak(QPainter& p, const BraggPlotModel& m, const Axis& x, const Axis& y, DepthUnit unit) {
    const int i = PeakIndex(m);
    if (i < 0) return;
    const auto k = static_cast<std::size_t>(i);
    if (!x.Shows(m.depthUm[k]) || !y.Shows(m.stoppingKeVPerUm[k])) return;
    const QPointF at(x.At(m.depthUm[k]), y.At(m.stoppingKeVPerUm[k]));
    p.setPen(QPen(QColor(0, 60, 170), 1));
    p.setBrush(QColor(0, 60, 170));
    p.drawEllipse(at, 3, 3);
    const QFontMetricsF fm(p.font());
    const QString text = QStringLiteral("peak %1 keV/µm at %2 %3")
                             .arg(Number(m.stoppingKeVPerUm[k]), Number(m.depthUm[k] * unit.perUm),
                                  QString::fromUtf8(unit.name));
    const double w = fm.horizontalAdvance(text);
    // Left of the peak, a little below it, clear of the stop line at the curve's end.
    p.drawText(QPointF(at.x() - w - 10 > LeftMargin ? at.x() - w - 10 : at.x() + 8,
                       at.y() + fm.ascent() + 4),
               text);
}

}  // namespace

int PeakIndex(const BraggPlotModel& model) {
    int best = -1;
    for (std::size_t i = 0; i < model.stoppingKeVPerUm.size() && i < model.depthUm.size(); ++i)
        if (std::isfinite(model.stoppingKeVPerUm[i]) &&
            (best < 0 ||
             model.stoppingKeVPerUm[i] > model.stoppingKeVPerUm[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    return best;
}

void Render(QPainter& p, const BraggPlotModel& m) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF all(0, 0, m.width, m.height);
    p.fillRect(all, QColor(255, 255, 255));
    const QRectF plot = all.adjusted(LeftMargin, TopMargin, -RightMargin, -BottomMargin);
    if (!m.message.empty() || m.depthUm.empty() || plot.width() < 20 || plot.height() < 20) {
        p.setPen(QColor(90, 90, 90));
        p.drawText(
            all, Qt::AlignCenter | Qt::TextWordWrap,
            m.message.empty() ? QStringLiteral("No curve") : QString::fromStdString(m.message));
        p.restore();
        return;
    }
    const Axis x = DepthAxis(m, plot.left(), plot.right());
    const Axis y = StoppingAxis(m, plot.bottom(), plot.top());
    const DepthUnit unit = ChooseDepthUnit(x.hi);
    p.save();
    DrawLayers(p, m, x, plot);
    p.restore();
    DrawAxes(p, x, y, plot, unit);
    p.save();
    p.setClipRect(plot);
    DrawCurve(p, m, x, y);
    DrawBeam(p, m, x, y, plot, unit);
    DrawPeak(p, m, x, y, unit);
    p.restore();
    DrawStop(p, m, x, plot, unit);
    p.restore();
}

}  // namespace alpharange
