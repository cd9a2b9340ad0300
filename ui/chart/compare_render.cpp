#include "ui/chart/compare_render.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/plot_ticks.h"
#include "ui/chart/compare_model.h"

namespace alpharange {
namespace {

constexpr double Left = 80, Top = 14, Bottom = 46, Gap = 18;

// Colours that stay apart from one another and from white, one a material, in the order chosen.
constexpr std::array<QRgb, 8> MaterialColours = {0x0057b7, 0xc8321e, 0x00875a, 0x8e44ad,
                                                 0xb35c00, 0x00838f, 0x5d5d5d, 0x7a5c00};

Qt::PenStyle StyleOf(CompareQuantity q) {
    switch (q) {
        case CompareQuantity::Electronic:
            return Qt::DashLine;
        case CompareQuantity::Nuclear:
            return Qt::DotLine;
        case CompareQuantity::Total:
            return Qt::SolidLine;
        case CompareQuantity::Csda:
            return Qt::DashDotLine;
        case CompareQuantity::Projected:
            return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

QColor ColourOf(const CompareCurve& c) {
    return QColor::fromRgb(
        MaterialColours[static_cast<std::size_t>(c.materialIndex) % MaterialColours.size()]);
}

struct Axis {
    bool log = true;
    double lo = 1, hi = 10;
    double pixelLo = 0, pixelHi = 1;
    std::vector<double> ticks;
    double step = 0;  // of a linear axis

    double At(double v) const {
        const double t = log ? (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo))
                             : (v - lo) / (hi - lo);
        return pixelLo + t * (pixelHi - pixelLo);
    }
    bool Shows(double v) const { return std::isfinite(v) && (!log || v > 0); }
    QString Label(double v) const {
        if (log) return DecadeText(static_cast<int>(std::lround(std::log10(v))));
        const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
        return QString::number(v, 'f', decimals);
    }
};

// The axis over values: whole decades when logarithmic, steps of 1, 2 or 5 from 0 otherwise.
std::optional<Axis> AxisOver(const std::vector<const std::vector<double>*>& values, bool log) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto* vs : values)
        for (double v : *vs)
            if (std::isfinite(v) && (!log || v > 0)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    if (!(lo <= hi)) return std::nullopt;
    Axis a;
    a.log = log;
    if (log) {
        a.lo = std::pow(10.0, std::floor(std::log10(lo) + 1e-9));
        a.hi = std::pow(10.0, std::ceil(std::log10(hi) - 1e-9));
        if (a.hi <= a.lo) a.hi = a.lo * 10;
        for (double d = a.lo; d <= a.hi * (1 + 1e-9); d *= 10) a.ticks.push_back(d);
        return a;
    }
    a.lo = std::min(0.0, lo);
    a.hi = hi > a.lo ? hi : a.lo + 1;
    a.ticks = platform::EvenTicks(a.lo, a.hi, 6);
    a.step = a.ticks.size() > 1 ? a.ticks[1] - a.ticks[0] : a.hi - a.lo;
    if (!a.ticks.empty() && a.ticks.back() < a.hi) a.ticks.push_back(a.ticks.back() + a.step);
    if (!a.ticks.empty()) a.hi = a.ticks.back();
    return a;
}

std::optional<Axis> ValueAxis(const CompareModel& m, bool ranges) {
    std::vector<const std::vector<double>*> values;
    for (const CompareCurve& c : m.curves)
        if (IsRange(c.quantity) == ranges) values.push_back(&c.value);
    return AxisOver(values, m.logValue);
}

void DrawCurve(QPainter& p, const CompareCurve& c, const Axis& x, const Axis& y) {
    QPainterPath path;
    bool open = false;
    for (std::size_t i = 0; i < c.energy.size(); ++i) {
        if (!x.Shows(c.energy[i]) || !y.Shows(c.value[i])) {
            open = false;
            continue;
        }
        const QPointF at(x.At(c.energy[i]), y.At(c.value[i]));
        if (open) {
            path.lineTo(at);
        } else {
            path.moveTo(at);
            open = true;
        }
    }
    QPen pen(ColourOf(c), 2, StyleOf(c.quantity));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QString CurveName(const CompareCurve& c) {
    return QStringLiteral("%1, %2").arg(QString::fromStdString(c.material).trimmed(),
                                        QString::fromLatin1(QuantityName(c.quantity)));
}

}  // namespace

QString DecadeText(int exponent) {
    if (exponent >= -3 && exponent <= 4)
        return exponent >= 0 ? QString::number(std::pow(10.0, exponent), 'f', 0)
                             : QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) +
                                   QLatin1Char('1');
    static const QString raised = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString out = QStringLiteral("10");
    if (exponent < 0) out += QStringLiteral("⁻");
    for (const QChar d : QString::number(std::abs(exponent))) out += raised[d.digitValue()];
    return out;
}

void Render(QPainter& p, const CompareModel& m) {
    const QRectF all(0, 0, m.width, m.height);
    p.fillRect(all, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0, 0, 0);
    QFont font = p.font();
    font.setPointSizeF(9);
    p.setFont(font);
    const QFontMetricsF fm(font);

    std::vector<const std::vector<double>*> energies;
    for (const CompareCurve& c : m.curves) energies.push_back(&c.energy);
    std::optional<Axis> x = AxisOver(energies, m.logEnergy);
    const bool both = m.HasStopping() && m.HasRange();
    std::optional<Axis> left = ValueAxis(m, !m.HasStopping());
    std::optional<Axis> right = both ? ValueAxis(m, true) : std::nullopt;
    if (!x || !left) {
        p.setPen(ink);
        p.drawText(all, Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Choose a material and a quantity to compare."));
        return;
    }
    const double rightMargin = both ? Left : Gap;
    const QRectF plot(Left, Top, m.width - Left - rightMargin, m.height - Top - Bottom);
    x->pixelLo = plot.left();
    x->pixelHi = plot.right();
    for (Axis* y : {&*left, right ? &*right : nullptr}) {
        if (!y) continue;
        y->pixelLo = plot.bottom();
        y->pixelHi = plot.top();
    }

    // grid and numbers
    p.setPen(QPen(QColor(220, 220, 220), 1));
    for (double t : x->ticks)
        p.drawLine(QPointF(x->At(t), plot.top()), QPointF(x->At(t), plot.bottom()));
    for (double t : left->ticks)
        p.drawLine(QPointF(plot.left(), left->At(t)), QPointF(plot.right(), left->At(t)));
    p.setPen(ink);
    for (double t : x->ticks) {
        const QString s = x->Label(t);
        p.drawText(QPointF(x->At(t) - fm.horizontalAdvance(s) / 2, plot.bottom() + fm.height()), s);
    }
    for (double t : left->ticks) {
        const QString s = left->Label(t);
        p.drawText(
            QPointF(plot.left() - 6 - fm.horizontalAdvance(s), left->At(t) + fm.ascent() / 2 - 1),
            s);
    }
    if (right)
        for (double t : right->ticks)
            p.drawText(QPointF(plot.right() + 6, right->At(t) + fm.ascent() / 2 - 1),
                       right->Label(t));

    // axis titles, each with its unit
    const QString energyTitle = QStringLiteral("Kinetic energy of helium ion (%1)")
                                    .arg(QString::fromStdString(m.energyUnit));
    p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 4, plot.width(), fm.height() + 4),
               Qt::AlignHCenter | Qt::AlignTop, energyTitle);
    const auto vertical = [&](double atX, const QString& text) {
        p.save();
        p.translate(atX, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, -fm.height() / 2, plot.height(), fm.height() + 2),
                   Qt::AlignCenter, text);
        p.restore();
    };
    const QString stoppingTitle =
        QStringLiteral("Stopping power (%1)").arg(QString::fromStdString(m.stoppingUnit));
    const QString rangeTitle =
        QStringLiteral("Range (%1)").arg(QString::fromStdString(m.rangeUnit));
    vertical(fm.height() * 0.7, m.HasStopping() ? stoppingTitle : rangeTitle);
    if (right) vertical(m.width - fm.height() * 0.7, rangeTitle);

    // the curves, inside the frame
    p.save();
    p.setClipRect(plot);
    for (const CompareCurve& c : m.curves)
        DrawCurve(p, c, *x, IsRange(c.quantity) && right ? *right : *left);
    p.restore();
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // the legend, top right inside the frame, on white
    const double line = fm.height() + 2, sample = 30;
    double width = 0;
    for (const CompareCurve& c : m.curves)
        width = std::max(width, fm.horizontalAdvance(CurveName(c)));
    const double boxW = std::min(plot.width() - 8, width + sample + 18);
    const double boxH =
        std::min(plot.height() - 8, line * static_cast<double>(m.curves.size()) + 8);
    const QRectF box(plot.right() - boxW - 4, plot.top() + 4, boxW, boxH);
    p.fillRect(box, Qt::white);
    p.drawRect(box);
    p.save();
    p.setClipRect(box);
    double y = box.top() + 4;
    for (const CompareCurve& c : m.curves) {
        p.setPen(QPen(ColourOf(c), 2, StyleOf(c.quantity)));
        p.drawLine(QPointF(box.left() + 6, y + line / 2),
                   QPointF(box.left() + 6 + sample, y + line / 2));
        p.setPen(ink);
        p.drawText(QRectF(box.left() + sample + 12, y, box.width() - sample - 14, line),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(CurveName(c), Qt::ElideRight, box.width() - sample - 14));
        y += line;
    }
    p.restore();
}

QString CompareDescription(const CompareModel& m) {
    if (m.curves.empty()) return QStringLiteral("No curve chosen.");
    QStringList names;
    for (const CompareCurve& c : m.curves) names << CurveName(c);
    QString text = names.join(QStringLiteral("; ")) +
                   QStringLiteral(" against kinetic energy in %1 (%2)")
                       .arg(QString::fromStdString(m.energyUnit),
                            m.logEnergy ? QStringLiteral("logarithmic") : QStringLiteral("linear"));
    const QString scale = m.logValue ? QStringLiteral("logarithmic") : QStringLiteral("linear");
    if (m.HasStopping())
        text += QStringLiteral("; stopping power in %1 (%2)")
                    .arg(QString::fromStdString(m.stoppingUnit), scale);
    if (m.HasRange())
        text +=
            QStringLiteral("; range in %1 (%2)").arg(QString::fromStdString(m.rangeUnit), scale);
    return text + QLatin1Char('.');
}

}  // namespace alpharange
