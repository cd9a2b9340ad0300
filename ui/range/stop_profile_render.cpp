#include "ui/range/stop_profile_render.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "platform/plot_ticks.h"
#include "ui/range/stop_profile_model.h"

namespace alpharange {
namespace {

constexpr double LeftMargin = 64, RightMargin = 14, BottomMargin = 46;
// The decades the value axis spans below the largest value: the damage and the nuclear
// deposition lie two to four decades under the electronic deposition of a MeV ion.
constexpr double Decades = 6;

const QColor Colours[] = {QColor(0, 0, 0), QColor(0, 60, 170), QColor(200, 60, 0),
                          QColor(0, 140, 60), QColor(150, 0, 150)};

QString Number(double v) { return QString::number(v, 'g', 3); }

struct Scale {
    double lo, hi, pixelLo, pixelHi;
    bool log;
    double At(double v) const {
        const double t = log ? (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo))
                             : (v - lo) / (hi - lo);
        return pixelLo + t * (pixelHi - pixelLo);
    }
};

void DrawMessage(QPainter& p, const QRectF& all, const std::string& message) {
    p.setPen(QColor(90, 90, 90));
    p.drawText(all.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromStdString(message));
}

}  // namespace

void RenderStopProfile(QPainter& p, const StopProfileModel& m) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF all(0, 0, m.width, m.height);
    p.fillRect(all, QColor(255, 255, 255));
    const QFontMetricsF fm(p.font());
    // The legend: a column at the right of a wide picture, else rows across the top, as many
    // entries to a row as fit.
    double legendWidth = 0;
    for (const StopProfileSeries& s : m.series)
        legendWidth =
            std::max(legendWidth, 26 + fm.horizontalAdvance(QString::fromStdString(s.name)));
    const bool column = m.height < 0.6 * m.width;
    std::vector<QPointF> keys;
    double topMargin = 10, rightMargin = RightMargin;
    if (column) {
        rightMargin += legendWidth + 8;
        for (std::size_t s = 0; s < m.series.size(); ++s)
            keys.emplace_back(m.width - legendWidth - 6, 10 + fm.height() * static_cast<double>(s));
    } else {
        double keyX = LeftMargin, keyY = 4;
        for (const StopProfileSeries& s : m.series) {
            const double w = 26 + fm.horizontalAdvance(QString::fromStdString(s.name)) + 12;
            if (keyX + w > m.width - RightMargin && keyX > LeftMargin) {
                keyX = LeftMargin;
                keyY += fm.height();
            }
            keys.emplace_back(keyX, keyY);
            keyX += w;
        }
        topMargin = keyY + fm.height() + 8;
    }
    // the layers' names in a row of their own above the plot, clear of the curves
    if (!m.layers.empty()) topMargin += fm.height();
    double top = 0;
    std::size_t last = 0;  // bins to the last one with anything in it
    for (const StopProfileSeries& s : m.series)
        for (std::size_t k = 0; k < s.values.size(); ++k)
            if (std::isfinite(s.values[k]) && s.values[k] > 0) {
                top = std::max(top, s.values[k]);
                last = std::max(last, k + 1);
            }
    // room on the left for the widest decade's number beside the value axis's title
    double leftMargin = LeftMargin;
    if (top > 0) {
        const double highest = std::pow(10.0, std::ceil(std::log10(top * 1.05)));
        for (int d = 0; d <= static_cast<int>(Decades); ++d)
            leftMargin =
                std::max(leftMargin, 8 + fm.height() + 6 +
                                         fm.horizontalAdvance(Number(highest / std::pow(10.0, d))));
    }
    const QRectF plot = all.adjusted(leftMargin, topMargin, -rightMargin, -BottomMargin);
    if (!m.message.empty() || m.edges.size() < 2 || !(top > 0) || plot.width() < 20 ||
        plot.height() < 20) {
        DrawMessage(p, all, m.message.empty() ? std::string("No profile") : m.message);
        p.restore();
        return;
    }
    const double hi = std::pow(10.0, std::ceil(std::log10(top * 1.05)));
    const Scale y{hi / std::pow(10.0, Decades), hi, plot.bottom(), plot.top(), true};
    const double deepest =
        std::min(m.edges.back(), m.edges[std::min(last, m.edges.size() - 1)] * 1.05);
    const Scale x{m.edges.front(), deepest, plot.left(), plot.right(), false};

    // The axes, their numbers and titles.
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(plot);
    for (double t : platform::EvenTicks(x.lo, x.hi, 5)) {
        const double px = x.At(t);
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        p.setPen(QColor(0, 0, 0));
        const QString text = Number(t);
        p.drawText(QPointF(px - fm.horizontalAdvance(text) / 2, plot.bottom() + 6 + fm.ascent()),
                   text);
    }
    // Every decade a grid line; numbers on as many as have room, counted down from the top.
    const double perDecade = plot.height() / Decades;
    const int every = std::max(1, static_cast<int>(std::ceil(fm.height() / perDecade)));
    for (int d = 0; d <= static_cast<int>(Decades); ++d) {
        const double t = y.hi / std::pow(10.0, d);
        const double py = y.At(t);
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        if (d % every != 0) continue;
        p.setPen(QColor(0, 0, 0));
        const QString text = Number(t);
        p.drawText(QPointF(plot.left() - 6 - fm.horizontalAdvance(text), py + fm.ascent() / 2 - 1),
                   text);
    }
    const QString depthTitle = QStringLiteral("%1 (%2)").arg(
        QString::fromStdString(m.axisTitle.empty() ? "Depth" : m.axisTitle),
        QString::fromStdString(m.depthUnit));
    p.setPen(QColor(0, 0, 0));  // the last decade's grid line may have left its grey
    p.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(depthTitle) / 2,
                       plot.bottom() + 8 + fm.height() + fm.ascent()),
               depthTitle);
    p.save();
    p.translate(8 + fm.height() / 2, plot.center().y());
    p.rotate(-90);
    const QString fullTitle = QString::fromStdString(m.valueTitle);
    const QString valueTitle = fm.horizontalAdvance(fullTitle) <= plot.height() - 4
                                   ? fullTitle
                                   : QStringLiteral("per ion");
    p.drawText(QPointF(-fm.horizontalAdvance(valueTitle) / 2, fm.ascent() / 2), valueTitle);
    p.restore();

    // The layers: a dashed line at each boundary inside the axis, each layer's name above its
    // span where it fits there.
    for (const StopProfileLayer& l : m.layers) {
        const double from = std::max(l.start, x.lo), to = std::min(l.end, x.hi);
        if (!(to > from)) continue;
        const double left = x.At(from), right = x.At(to);
        if (l.end < x.hi) {
            p.setPen(QPen(QColor(110, 110, 110), 1, Qt::DashLine));
            p.drawLine(QPointF(right, plot.top()), QPointF(right, plot.bottom()));
        }
        const QString name = QString::fromStdString(l.name);
        const QString shown = fm.elidedText(name, Qt::ElideRight, right - left - 8);
        if (shown.size() >= std::min<qsizetype>(name.size(), 4)) {
            p.setPen(QColor(90, 90, 90));
            p.drawText(QPointF(left + 4, plot.top() - 3 - fm.descent()), shown);
        }
    }

    // Each series as steps; a bin with nothing (or below the axis) leaves a gap.
    p.save();
    p.setClipRect(plot);
    for (std::size_t s = 0; s < m.series.size(); ++s) {
        p.setPen(QPen(Colours[s % std::size(Colours)], 1.5));
        const std::vector<double>& v = m.series[s].values;
        QPolygonF run;
        for (std::size_t k = 0; k <= v.size() && k + 1 < m.edges.size() + 1; ++k) {
            const bool shown = k < v.size() && std::isfinite(v[k]) && v[k] >= y.lo;
            if (shown) {
                const double py = y.At(v[k]);
                run << QPointF(x.At(m.edges[k]), py) << QPointF(x.At(m.edges[k + 1]), py);
            } else if (!run.isEmpty()) {
                p.drawPolyline(run);
                run.clear();
            }
        }
    }
    p.restore();

    // The legend.
    for (std::size_t s = 0; s < m.series.size(); ++s) {
        const QPointF at = keys[s];
        p.setPen(QPen(Colours[s % std::size(Colours)], 2));
        p.drawLine(QPointF(at.x(), at.y() + fm.height() / 2),
                   QPointF(at.x() + 20, at.y() + fm.height() / 2));
        p.setPen(QColor(0, 0, 0));
        p.drawText(QPointF(at.x() + 26, at.y() + fm.ascent()),
                   QString::fromStdString(m.series[s].name));
    }
    p.restore();
}

}  // namespace alpharange
