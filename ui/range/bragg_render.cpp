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

#include "calc/bragg_view.h"
#include "platform/plot_ticks.h"
#include "ui/range/bragg_plot_model.h"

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
    return platform::EvenTicks(a.lo, a.hi, 6);
}

QString Number(double v) { return QString::number(v, 'g', 4); }

// The depth axis's unit and what the axes show: the core's rule (calc/bragg_view.h).
using calc::DepthUnit;
DepthUnit ChooseDepthUnit(double maxDepth, bool mass) {
    return calc::BraggDepthUnit(maxDepth, mass);
}

using View = calc::BraggView;

calc::BraggSamples SamplesOf(const BraggPlotModel& m) {
    return {.depthUm = m.depthUm,
            .stoppingKeVPerUm = m.stoppingKeVPerUm,
            .layers = m.layers,
            .stopUm = m.stopUm,
            .beamDepthUm = m.beamDepthUm,
            .beamKeVPerUm = m.beamKeVPerUm,
            .beamSigmaUm = m.beamSigmaUm};
}

View ViewOf(const BraggPlotModel& m) { return calc::BraggViewOf(SamplesOf(m)); }

Axis DepthAxis(const BraggPlotModel& m, const View& v, double left, double right) {
    Axis a;
    a.log = m.logDepth;
    // To a little past the stopping point, else to the back of the stack.
    double hi = 0;
    for (double d : v.depth) hi = std::max(hi, d);
    for (double d : v.beamDepth) hi = std::max(hi, d);
    if (v.stop) {
        hi = std::max(hi, *v.stop) * 1.06;
    } else {
        for (const BraggLayerSpan& l : v.layers) hi = std::max(hi, l.endUm);
    }
    if (!(hi > 0)) hi = 1;
    a.hi = hi;
    if (a.log) {
        double lo = hi;
        for (double d : v.depth)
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

Axis StoppingAxis(const BraggPlotModel& m, const View& v, double bottom, double top) {
    Axis a;
    a.log = m.logStopping;
    double hi = 0, lo = 0;
    for (double s : v.stopping)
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

void DrawLayers(QPainter& p, const View& m, const Axis& x, const QRectF& plot) {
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

// Every k-th of the ticks at pixels at (ascending or descending) keeps its number, the smallest k
// for which no two numbers of widths sizes come closer than a gap: a long axis's numbers never
// run into each other.
std::size_t LabelEvery(const std::vector<double>& at, const std::vector<double>& sizes) {
    constexpr double Gap = 8;
    for (std::size_t k = 1; k < at.size(); ++k) {
        bool clear = true;
        for (std::size_t i = k; i < at.size() && clear; i += k)
            clear = std::abs(at[i] - at[i - k]) >= (sizes[i] + sizes[i - k]) / 2 + Gap;
        if (clear) return k;
    }
    return std::max<std::size_t>(1, at.size());
}

void DrawAxes(QPainter& p, const Axis& x, const Axis& y, const QRectF& plot, DepthUnit unit,
              bool mass) {
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(plot);
    // A log axis's ticks are all above 0; a linear one's 0 is written "0", never "-1e-17".
    const auto label = [](double t, const Axis& a, double scale) {
        const double v = t * scale;
        return !a.log && std::abs(t) < 1e-9 * std::max(std::abs(a.lo), std::abs(a.hi))
                   ? QStringLiteral("0")
                   : Number(v);
    };
    std::vector<double> xs, widths;
    std::vector<QString> xText;
    for (double t : Ticks(x)) {
        const double px = x.At(t);
        if (px < plot.left() - 0.5 || px > plot.right() + 0.5) continue;
        xs.push_back(px);
        xText.push_back(label(t, x, unit.perUm));
        widths.push_back(fm.horizontalAdvance(xText.back()));
    }
    const std::size_t everyX = LabelEvery(xs, widths);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double px = xs[i];
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        if (i % everyX == 0)
            p.drawText(QPointF(px - widths[i] / 2, plot.bottom() + 6 + fm.ascent()), xText[i]);
    }
    std::vector<double> ys, heights;
    std::vector<QString> yText;
    for (double t : Ticks(y)) {
        const double py = y.At(t);
        if (py < plot.top() - 0.5 || py > plot.bottom() + 0.5) continue;
        ys.push_back(py);
        yText.push_back(label(t, y, 1));
        heights.push_back(fm.height());
    }
    const std::size_t everyY = LabelEvery(ys, heights);
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const double py = ys[i];
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
        if (i % everyY == 0)
            p.drawText(
                QPointF(plot.left() - 6 - fm.horizontalAdvance(yText[i]), py + fm.ascent() / 2 - 1),
                yText[i]);
    }
    const QString depthTitle = QStringLiteral("%1 (%2)").arg(
        mass ? QStringLiteral("Depth as mass thickness") : QStringLiteral("Depth"),
        QString::fromUtf8(unit.name));
    p.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(depthTitle) / 2,
                       plot.bottom() + 8 + fm.height() + fm.ascent()),
               depthTitle);
    p.save();
    p.translate(14, plot.center().y());
    p.rotate(-90);
    // In a short picture the unit alone, so that the title stays inside it.
    const QString stoppingUnit = mass ? QStringLiteral("MeV cm²/g") : QStringLiteral("keV/µm");
    const QString fullTitle = QStringLiteral("Stopping power (%1)").arg(stoppingUnit);
    const bool fits = fm.horizontalAdvance(fullTitle) <= 2 * plot.center().y() - 4;
    const QString stoppingTitle = fits ? fullTitle : stoppingUnit;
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

void DrawCurve(QPainter& p, const View& v, const Axis& x, const Axis& y) {
    p.setPen(QPen(QColor(0, 60, 170), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    DrawRuns(p, v.depth, v.stopping, x, y);
}

// A text's box with its baseline's left end at at.
QRectF TextBox(const QFontMetricsF& fm, const QString& text, QPointF at) {
    return QRectF(at.x(), at.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height());
}

// The beam's curve, dashed, and what it is, at the plot's top left; the box its note takes.
QRectF DrawBeam(QPainter& p, const View& v, const Axis& x, const Axis& y, const QRectF& plot,
                DepthUnit unit) {
    if (v.beamStopping.empty()) return {};
    const QColor colour(190, 90, 0);
    p.setPen(QPen(colour, 2, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    DrawRuns(p, v.beamDepth, v.beamStopping, x, y);
    const QFontMetricsF fm(p.font());
    const QString text = QStringLiteral("beam of one energy, range straggling σ = %1 %2")
                             .arg(Number(v.beamSigma * unit.perUm), QString::fromUtf8(unit.name));
    p.setPen(colour);
    const QPointF at(plot.left() + 6, plot.top() + fm.ascent() + 4);
    const QString shown = fm.elidedText(text, Qt::ElideRight, plot.width() - 12);
    p.drawText(at, shown);
    return TextBox(fm, shown, at);
}

// Where the curves run (the ion's and the beam's, as drawn): the highest and the lowest pixel of
// their segments over each column of pixels, so that whether a note's box is clear of them costs
// a look a column of the box, however many samples the curves have.
class CurveCover {
  public:
    CurveCover(const View& v, const Axis& x, const Axis& y, const QRectF& plot)
        : left_(std::floor(plot.left()) - 1) {
        const auto columns = static_cast<std::size_t>(std::ceil(plot.width())) + 4;
        top_.assign(columns, HUGE_VAL);
        bottom_.assign(columns, -HUGE_VAL);
        Add(v.depth, v.stopping, x, y);
        Add(v.beamDepth, v.beamStopping, x, y);
    }

    // Whether a curve passes through r.
    bool Meets(const QRectF& r) const {
        for (double c = std::floor(r.left()); c <= r.right(); ++c) {
            const std::optional<std::size_t> k = Column(c);
            if (k && top_[*k] <= r.bottom() && bottom_[*k] >= r.top()) return true;
        }
        return false;
    }

  private:
    std::optional<std::size_t> Column(double pixel) const {
        const double k = pixel - left_;
        if (!(k >= 0) || k >= static_cast<double>(top_.size())) return std::nullopt;
        return static_cast<std::size_t>(k);
    }
    void Add(const std::vector<double>& depth, const std::vector<double>& stopping, const Axis& x,
             const Axis& y) {
        std::optional<QPointF> last;
        for (std::size_t i = 0; i < std::min(depth.size(), stopping.size()); ++i) {
            if (!x.Shows(depth[i]) || !y.Shows(stopping[i])) {
                last.reset();
                continue;
            }
            const QPointF at(x.At(depth[i]), y.At(stopping[i]));
            if (last) Segment(*last, at);
            last = at;
        }
    }
    // The segment's y over each column it crosses, from its ends interpolated to the column's.
    void Segment(QPointF a, QPointF b) {
        if (a.x() > b.x()) std::swap(a, b);
        for (double c = std::floor(a.x()); c <= b.x(); ++c) {
            const std::optional<std::size_t> k = Column(c);
            if (!k) continue;
            const auto yAt = [&](double px) {
                const double dx = b.x() - a.x();
                return dx > 0
                           ? a.y() + (b.y() - a.y()) * (std::clamp(px, a.x(), b.x()) - a.x()) / dx
                           : a.y();
            };
            double lo = yAt(c), hi = yAt(c + 1);
            if (b.x() == a.x()) lo = a.y(), hi = b.y();
            if (lo > hi) std::swap(lo, hi);
            top_[*k] = std::min(top_[*k], lo);
            bottom_[*k] = std::max(bottom_[*k], hi);
        }
    }

    double left_;
    std::vector<double> top_, bottom_;  // by column; top above bottom where a curve passes
};

// The stop line and its note, at the plot's foot beside the line where that is clear of the
// curves (the falling curve ends at the line), else as low as it is clear; the box the note
// takes.
QRectF DrawStop(QPainter& p, const View& v, const Axis& x, const Axis& y, const QRectF& plot,
                DepthUnit unit) {
    if (!v.stop || !x.Shows(*v.stop)) return {};
    const double px = std::clamp(x.At(*v.stop), plot.left(), plot.right());
    p.setPen(QPen(QColor(200, 0, 0), 1.5, Qt::DashLine));
    p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    const QFontMetricsF fm(p.font());
    const QString text = QStringLiteral("stops at %1 %2")
                             .arg(Number(*v.stop * unit.perUm), QString::fromUtf8(unit.name));
    const double w = fm.horizontalAdvance(text);
    const CurveCover curve(v, x, y, plot);
    const QRectF inside = plot.adjusted(2, 2, -2, -2);
    QPointF at(px - w - 6 >= plot.left() + 2 ? px - w - 6 : px + 6,
               plot.bottom() - 6 - fm.descent());
    const auto clear = [&](QPointF place) {
        const QRectF box = TextBox(fm, text, place);
        const QRectF room = box.adjusted(-2, -1, 2, 1);
        return inside.contains(box) && !curve.Meets(room);
    };
    // row by row from the foot: right of the line, then left of it, nearest the line first
    bool placed = false;
    for (double row = plot.bottom() - 6 - fm.descent();
         !placed && row - fm.ascent() >= inside.top(); row -= fm.height() / 2) {
        if (clear(QPointF(px + 6, row))) {
            at = QPointF(px + 6, row);
            placed = true;
        }
        for (double left = px - w - 6; !placed && left >= inside.left(); left -= 4)
            if (clear(QPointF(left, row))) {
                at = QPointF(left, row);
                placed = true;
            }
    }
    p.setPen(QColor(200, 0, 0));
    p.drawText(at, text);
    return TextBox(fm, text, at);
}

// The peak's dot and its note, in the first place that is inside the plot and clear of the curves
// and of the other notes: beside the dot (left and below it first, away from the stop line at the
// curve's end), else the nearest clear place in the plot, row by row from the top. At a large
// scale the plot is small and the curve fills much of it; a note across the curve cannot be read.
void DrawPeak(QPainter& p, const View& v, const Axis& x, const Axis& y, const QRectF& plot,
              DepthUnit unit, const std::vector<QRectF>& taken) {
    if (v.peak < 0) return;
    const auto k = static_cast<std::size_t>(v.peak);
    if (!x.Shows(v.depth[k]) || !y.Shows(v.stopping[k])) return;
    const QPointF at(x.At(v.depth[k]), y.At(v.stopping[k]));
    p.setPen(QPen(QColor(0, 60, 170), 1));
    p.setBrush(QColor(0, 60, 170));
    p.drawEllipse(at, 3, 3);
    const QFontMetricsF fm(p.font());
    const QString unitName = v.mass ? QStringLiteral("MeV cm²/g") : QStringLiteral("keV/µm");
    // The whole note where it fits; in a narrow picture the value alone.
    const QString texts[] = {
        QStringLiteral("peak %1 %2 at %3 %4")
            .arg(Number(v.stopping[k]), unitName, Number(v.depth[k] * unit.perUm),
                 QString::fromUtf8(unit.name)),
        QStringLiteral("peak %1 %2").arg(Number(v.stopping[k]), unitName)};
    const QRectF inside = plot.adjusted(2, 2, -2, -2);
    const CurveCover curve(v, x, y, plot);
    const auto clearAt = [&](const QString& text, QPointF place) {
        const QRectF box = TextBox(fm, text, place);
        const QRectF room = box.adjusted(-2, -1, 2, 1);  // the curve's pen is 2 px wide
        return inside.contains(box) && !room.contains(at) &&
               std::none_of(taken.begin(), taken.end(),
                            [&](const QRectF& r) {
                                return r.isValid() && r.adjusted(-3, -2, 3, 2).intersects(box);
                            }) &&
               !curve.Meets(room);
    };
    QString text = texts[1];
    QPointF chosen(at.x() + 8, at.y() + fm.ascent() + 4);
    const auto find = [&]() {
        for (const QString& candidate : texts) {
            const double w = fm.horizontalAdvance(candidate);
            // Kept inside the plot sideways, so that a peak near an edge still has its note.
            const auto inPlot = [&](QPointF place) {
                place.setX(std::clamp(place.x(), inside.left(),
                                      std::max(inside.left(), inside.right() - w)));
                return place;
            };
            const QPointF beside[] = {{at.x() - w - 10, at.y() + fm.ascent() + 4},
                                      {at.x() + 8, at.y() + fm.ascent() + 4},
                                      {at.x() - w - 10, at.y() - 8},
                                      {at.x() + 8, at.y() - 8},
                                      {at.x() - w / 2, at.y() + fm.ascent() + 2 * fm.height()}};
            for (const QPointF place : beside)
                if (clearAt(candidate, inPlot(place))) {
                    chosen = inPlot(place);
                    text = candidate;
                    return;
                }
        }
        for (const QString& candidate : texts) {
            const double w = fm.horizontalAdvance(candidate);
            // the rows from the top, and in each the place nearest the dot first
            for (double row = inside.top() + fm.ascent() + 2; row <= inside.bottom() - fm.descent();
                 row += fm.height() / 2) {
                std::optional<QPointF> best;
                for (double left = inside.left(); left + w <= inside.right(); left += 4) {
                    const QPointF place(left, row);
                    if (!clearAt(candidate, place)) continue;
                    if (!best ||
                        std::abs(left + w / 2 - at.x()) < std::abs(best->x() + w / 2 - at.x()))
                        best = place;
                }
                if (best) {
                    chosen = *best;
                    text = candidate;
                    return;
                }
            }
        }
    };
    find();
    p.setPen(QColor(0, 60, 170));
    p.drawText(chosen, text);
}

}  // namespace

int PeakIndex(const BraggPlotModel& model) { return calc::BraggPeakIndex(SamplesOf(model)); }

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
    const View v = ViewOf(m);
    const Axis x = DepthAxis(m, v, plot.left(), plot.right());
    const Axis y = StoppingAxis(m, v, plot.bottom(), plot.top());
    const DepthUnit unit = ChooseDepthUnit(x.hi, v.mass);
    p.save();
    DrawLayers(p, v, x, plot);
    p.restore();
    DrawAxes(p, x, y, plot, unit, v.mass);
    p.save();
    p.setClipRect(plot);
    DrawCurve(p, v, x, y);
    const QRectF beamNote = DrawBeam(p, v, x, y, plot, unit);
    p.restore();
    const QRectF stopNote = DrawStop(p, v, x, y, plot, unit);
    p.save();
    p.setClipRect(plot);
    DrawPeak(p, v, x, y, plot, unit, {beamNote, stopNote});
    p.restore();
    p.restore();
}

}  // namespace alpharange
