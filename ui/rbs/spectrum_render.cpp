/*
 * Turns a SpectrumPicture into a drawing, and a horizontal pixel back into a channel.
 * RenderSpectrum() and ChannelAtX() both take their bounds from AreasOf(), so pointer and drawing
 * agree. RenderSpectrum() finds the largest count for the vertical axis, or writes a message and
 * stops when there is no spectrum or no room for one. It then paints grid and axes, the measured
 * points, the curves, the residual band if there is one, and the legend on top. Scale does the
 * step from value to pixel throughout.
 */
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "platform/plot_ticks.h"
#include "ui/rbs/spectrum_picture.h"

namespace alpharange {
namespace {

constexpr double LeftMargin = 70, RightMargin = 14, TopMargin = 10;

// The total first, then the elements; the fit in the total's place is drawn in the total's
// colour, the measured points in grey.
const QColor Colours[] = {QColor(0, 0, 0),     QColor(0, 60, 170),  QColor(200, 60, 0),
                          QColor(0, 140, 60),  QColor(150, 0, 150), QColor(0, 140, 160),
                          QColor(170, 120, 0), QColor(120, 70, 30)};
const QColor MeasuredColour(110, 110, 110);

// Four significant digits: 1500 stays "1500", 1500000 becomes "1.5e+06".
QString Number(double v) { return QString::number(v, 'g', 4); }

// A linear map from lo..hi to pixelLo..pixelHi; lo and hi must differ. pixelLo may be the larger
// one, which makes a vertical axis grow upwards: with 0..100 on 300..100, At(25) is 300 - 50 =
// 250.
struct Scale {
    double lo, hi, pixelLo, pixelHi;
    double At(double v) const { return pixelLo + (v - lo) / (hi - lo) * (pixelHi - pixelLo); }
};

// The highest count of curves and measured points together, so both fit the axis; 0 when there are
// none, which RenderSpectrum() takes as no spectrum.
double Largest(const SpectrumPicture& m) {
    double top = 0;
    for (const SpectrumCurve& c : m.curves)
        for (const double v : c.counts)
            if (std::isfinite(v)) top = std::max(top, v);
    for (const double v : m.measured) top = std::max(top, v);
    return top;
}

void DrawYAxis(QPainter& p, const QFontMetricsF& fm, const Scale& y, double left, double right,
               int intervals) {
    for (const double t : platform::EvenTicks(y.lo, y.hi, intervals)) {
        if (t < y.lo || t > y.hi) continue;
        const double py = y.At(t);
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(left, py), QPointF(right, py));
        p.setPen(QColor(0, 0, 0));
        const QString text = Number(t);
        p.drawText(QPointF(left - 6 - fm.horizontalAdvance(text), py + fm.ascent() / 2 - 1), text);
    }
}

// The title beside a vertical axis, or shortTitle where the axis is too short for it.
void DrawTitle(QPainter& p, const QFontMetricsF& fm, double top, double bottom,
               const QString& fullTitle, const QString& shortTitle) {
    // Four pixels to spare are asked of the full title; if the short one does not fit either, the
    // axis goes untitled.
    const QString title =
        fm.horizontalAdvance(fullTitle) <= bottom - top - 4 ? fullTitle : shortTitle;
    if (fm.horizontalAdvance(title) > bottom - top) return;
    p.save();
    p.translate(6 + fm.height() / 2, (top + bottom) / 2);
    p.rotate(-90);
    p.drawText(QPointF(-fm.horizontalAdvance(title) / 2, fm.ascent() / 2), title);
    p.restore();
}

// A panel's frame: its value axis with numbers and grid, its title, its border.
void DrawPanel(QPainter& p, const QFontMetricsF& fm, const Scale& y, const QRectF& panel,
               int intervals, const QString& title, const QString& shortTitle) {
    // The border comes last, over the ends of the grid lines.
    DrawYAxis(p, fm, y, panel.left(), panel.right(), intervals);
    DrawTitle(p, fm, panel.top(), panel.bottom(), title, shortTitle);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(panel);
}

// Steps over the channels; a value that is not finite leaves a gap.
void DrawSteps(QPainter& p, const std::vector<double>& edges, const std::vector<double>& v,
               const Scale& x, const Scale& y) {
    QPolygonF run;
    // Runs one index past the last value so that the final run is also drawn. Each value gives two
    // points, its level at both edges, and joining them makes the risers. Edges 0, 2, 4, 6 with 5,
    // NaN, 3 give one line from 0 to 2 and another from 4 to 6.
    for (std::size_t k = 0; k <= v.size(); ++k) {
        if (k < v.size() && k + 1 < edges.size() && std::isfinite(v[k])) {
            // A value beyond the axis is drawn along its border.
            const double py = y.At(std::clamp(v[k], y.lo, y.hi));
            run << QPointF(x.At(edges[k]), py) << QPointF(x.At(edges[k + 1]), py);
        } else if (!run.isEmpty()) {
            p.drawPolyline(run);
            run.clear();
        }
    }
}

}  // namespace

// The vertical places are worked out from the bottom: axis text, residual band, 8 pixels of gap,
// spectrum. At 640 x 400 with residuals and a font height of 16, axis is 46, usable 344 and band
// 82.56; the spectrum runs from 10 to 263.44 and the residuals from 271.44 to 354. Without
// residuals the spectrum reaches 354 and both residual bounds equal it.
SpectrumAreas AreasOf(const SpectrumPicture& m, double fontHeight) {
    SpectrumAreas a;
    a.left = LeftMargin;
    a.right = m.width - RightMargin;
    const double axis = 2 * fontHeight + 14;  // numbers and title of the energy axis
    const double usable = m.height - TopMargin - axis;
    const double band = m.residuals.empty() ? 0 : std::max(40.0, 0.24 * usable);
    a.spectrumTop = TopMargin;
    a.spectrumBottom = m.height - axis - (band > 0 ? band + 8 : 0);
    a.residualTop = band > 0 ? a.spectrumBottom + 8 : a.spectrumBottom;
    a.residualBottom = band > 0 ? m.height - axis : a.spectrumBottom;
    return a;
}

// Undoes the horizontal Scale of the drawing, then searches the edges, so channels of unequal
// width work too. A channel owns its lower edge: with edges 0, 2, 4, the energies 2 and 3 both
// give channel 1, while 4, the end of the axis, gives none.
std::optional<int> ChannelAtX(const SpectrumPicture& m, double fontHeight, double x) {
    if (m.edgesKeV.size() < 2 || !m.message.empty()) return std::nullopt;
    const SpectrumAreas a = AreasOf(m, fontHeight);
    if (x < a.left || x > a.right) return std::nullopt;
    const double e = m.edgesKeV.front() +
                     (x - a.left) / (a.right - a.left) * (m.edgesKeV.back() - m.edgesKeV.front());
    const auto it = std::upper_bound(m.edgesKeV.begin(), m.edgesKeV.end(), e);
    if (it == m.edgesKeV.begin()) return std::nullopt;
    const int channel = static_cast<int>(it - m.edgesKeV.begin()) - 1;
    if (channel >= static_cast<int>(m.edgesKeV.size()) - 1) return std::nullopt;
    return channel;
}

void RenderSpectrum(QPainter& p, const SpectrumPicture& m) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF all(0, 0, m.width, m.height);
    p.fillRect(all, QColor(255, 255, 255));
    const QFontMetricsF fm(p.font());
    const SpectrumAreas a = AreasOf(m, fm.height());
    const double top = Largest(m);
    // Counts that are all zero end here too, since an axis from 0 to top would have no length.
    // Below 40 pixels either way there is no room for a plot.
    if (!m.message.empty() || m.edgesKeV.size() < 2 || !(top > 0) || a.right - a.left < 40 ||
        a.spectrumBottom - a.spectrumTop < 40) {
        p.setPen(QColor(90, 90, 90));
        p.drawText(
            all.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
            m.message.empty() ? QStringLiteral("No spectrum") : QString::fromStdString(m.message));
        p.restore();
        return;
    }
    const QRectF plot(a.left, a.spectrumTop, a.right - a.left, a.spectrumBottom - a.spectrumTop);
    const Scale x{m.edgesKeV.front(), m.edgesKeV.back(), a.left, a.right};
    // Eight per cent of headroom: a top of 1000 gives an axis to 1080.
    const Scale y{0, top * 1.08, a.spectrumBottom, a.spectrumTop};
    const double axisBottom = m.residuals.empty() ? a.spectrumBottom : a.residualBottom;

    // The energy axis under the lowest panel, its grid through both.
    for (const double t : platform::EvenTicks(x.lo, x.hi, std::max(2, m.width / 110))) {
        if (t < x.lo || t > x.hi) continue;
        const double px = x.At(t);
        p.setPen(QPen(QColor(228, 228, 228), 1));
        p.drawLine(QPointF(px, a.spectrumTop), QPointF(px, a.spectrumBottom));
        if (!m.residuals.empty()) p.drawLine(QPointF(px, a.residualTop), QPointF(px, axisBottom));
        p.setPen(QColor(0, 0, 0));
        const QString text = Number(t);
        p.drawText(QPointF(px - fm.horizontalAdvance(text) / 2, axisBottom + 6 + fm.ascent()),
                   text);
    }
    const QString energyTitle = QStringLiteral("Detected energy (keV)");
    p.drawText(QPointF((a.left + a.right) / 2 - fm.horizontalAdvance(energyTitle) / 2,
                       axisBottom + 8 + fm.height() + fm.ascent()),
               energyTitle);
    DrawPanel(p, fm, y, plot, std::max(2, static_cast<int>(plot.height() / 50)),
              QStringLiteral("Counts per channel"), QStringLiteral("Counts"));

    p.save();
    p.setClipRect(plot);
    if (!m.measured.empty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(MeasuredColour);
        // Points shrink as channels crowd: 556 pixels for 1024 channels give the least radius,
        // 1.2, and for 100 channels the largest, 2.5.
        const double r =
            std::clamp(plot.width() / static_cast<double>(m.measured.size()), 1.2, 2.5);
        for (std::size_t k = 0; k < m.measured.size() && k + 1 < m.edgesKeV.size(); ++k)
            p.drawEllipse(
                QPointF(x.At(0.5 * (m.edgesKeV[k] + m.edgesKeV[k + 1])), y.At(m.measured[k])), r,
                r);
        p.setBrush(Qt::NoBrush);
    }
    // The total broad, the elements thin over it: where an element makes the whole of the total
    // both stay in sight.
    for (std::size_t s = 0; s < m.curves.size(); ++s) {
        p.setPen(QPen(Colours[s % std::size(Colours)], s == 0 ? 3.0 : 1.2));
        DrawSteps(p, m.edgesKeV, m.curves[s].counts, x, y);
    }
    p.restore();

    if (!m.residuals.empty()) {
        // The band shows at least ±3 and at most ±10, in whole numbers: a largest residual of 4.2
        // gives ±5, one of 27 gives ±10 and is drawn along the border.
        double most = 3;
        for (const double r : m.residuals)
            if (std::isfinite(r)) most = std::max(most, std::fabs(r));
        most = std::min(std::ceil(most), 10.0);
        const QRectF band(a.left, a.residualTop, a.right - a.left,
                          a.residualBottom - a.residualTop);
        const Scale ry{-most, most, a.residualBottom, a.residualTop};
        DrawPanel(p, fm, ry, band, 2, QStringLiteral("Residual (σ)"), QStringLiteral("σ"));
        p.save();
        p.setClipRect(band);
        p.setPen(QPen(MeasuredColour, 1.2));
        DrawSteps(p, m.edgesKeV, m.residuals, x, ry);
        p.restore();
    }

    // The legend, a column in the top corner over the lower end of the spectrum (a heavy film's
    // peak stands at the high-energy end, a substrate's step at the low).
    std::vector<QString> names;
    for (const SpectrumCurve& c : m.curves) names.push_back(QString::fromStdString(c.name));
    if (!m.measured.empty()) names.push_back(QStringLiteral("Measured"));
    double widest = 0;
    for (const QString& n : names) widest = std::max(widest, fm.horizontalAdvance(n));
    const double legendWidth = widest + 38;
    // The tallest curve value whose channel begins between two pixel places; measured points are
    // not considered.
    const auto highest = [&](double from, double to) {
        double most = 0;
        for (const SpectrumCurve& c : m.curves)
            for (std::size_t k = 0; k < c.counts.size() && k + 1 < m.edgesKeV.size(); ++k) {
                const double px = x.At(m.edgesKeV[k]);
                if (px >= from && px <= to && std::isfinite(c.counts[k]))
                    most = std::max(most, c.counts[k]);
            }
        return most;
    };
    // The legend goes where the curves are lower; on a tie it goes right.
    const bool onLeft =
        highest(a.left, a.left + legendWidth + 12) < highest(a.right - legendWidth - 12, a.right);
    const QRectF legend(onLeft ? a.left + 6 : a.right - legendWidth - 6, a.spectrumTop + 6,
                        legendWidth, fm.height() * static_cast<double>(names.size()) + 8);
    p.fillRect(legend, QColor(255, 255, 255, 230));
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.drawRect(legend);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const double ky = legend.top() + 4 + fm.height() * static_cast<double>(k);
        // names holds the curves in order and then the measured entry, so an index past the curves
        // is that entry.
        const bool measured = k >= m.curves.size();
        if (measured) {
            p.setPen(Qt::NoPen);
            p.setBrush(MeasuredColour);
            p.drawEllipse(QPointF(legend.left() + 16, ky + fm.height() / 2), 2.5, 2.5);
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(QPen(Colours[k % std::size(Colours)], 2));
            p.drawLine(QPointF(legend.left() + 6, ky + fm.height() / 2),
                       QPointF(legend.left() + 26, ky + fm.height() / 2));
        }
        p.setPen(QColor(0, 0, 0));
        p.drawText(QPointF(legend.left() + 32, ky + fm.ascent()), names[k]);
    }
    p.restore();
}

}  // namespace alpharange
