#include "platform/readable_colours.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace alpharange::platform {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

// The colours w takes from its parent (or the application) for the roles it has not fixed.
QPalette Inherited(const QWidget& w) {
    return w.parentWidget() ? w.parentWidget()->palette() : QApplication::palette(&w);
}

// Applies the colours on every palette change (its own setPalette among them, which it skips).
class Keeper : public QObject {
  public:
    Keeper(QWidget* w, QPalette::ColorRole textRole, QPalette::ColorRole backRole)
        : QObject(w), widget_(w), textRole_(textRole), backRole_(backRole) {
        w->installEventFilter(this);
    }
    void Set(const QColor& text, const QColor& back) {
        text_ = text;
        back_ = back;
        Apply();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && !applying_ &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
             event->type() == QEvent::ParentChange))
            Apply();
        return false;
    }

  private:
    void Apply() {
        applying_ = true;
        const QPalette from = Inherited(*widget_);
        QPalette p = widget_->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor back = back_.isValid() ? back_ : from.color(group, backRole_);
            const QColor text = text_.isValid() && group != QPalette::Disabled
                                    ? text_
                                    : from.color(group, textRole_);
            // a disabled control's text is meant to be faint, yet never to vanish
            const double ratio =
                group == QPalette::Disabled ? 3.0 : NeededContrast(widget_->font());
            if (back_.isValid()) p.setColor(group, backRole_, back);
            p.setColor(group, textRole_, ReadableOn(text, back, ratio));
        }
        widget_->setPalette(p);
        applying_ = false;
    }

    QWidget* widget_;
    QPalette::ColorRole textRole_, backRole_;
    QColor text_, back_;
    bool applying_ = false;
};

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double NeededContrast(const QFont& font) {
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    const bool large = points >= 18 || (points >= 14 && font.bold());
    return large ? 3.0 : 4.5;
}

QColor ReadableOn(const QColor& fore, const QColor& back, double ratio) {
    if (ContrastRatio(fore, back) >= ratio) return fore;
    // A colour that has to move goes on to 7:1 where it can (enhanced contrast): text just at the
    // limit still looks faded beside the style's own.
    ratio = std::max(ratio, 7.0);
    // Toward white on a dark background, toward black on a light one: whichever end reaches the
    // ratio (at least one does for any ratio up to 4.58, which black or white meets on any back).
    const bool lighter = ContrastRatio(Qt::white, back) >= ContrastRatio(Qt::black, back);
    const QColor hsl = fore.toHsl();
    const float h = std::max(hsl.hslHueF(), 0.0f), s = hsl.hslSaturationF();
    float near = hsl.lightnessF(), far = lighter ? 1.0f : 0.0f;
    const QColor end = lighter ? QColor(Qt::white) : QColor(Qt::black);
    if (ContrastRatio(end, back) < ratio) return end;
    for (int step = 0; step < 30; ++step) {
        const float mid = (near + far) / 2;
        (ContrastRatio(QColor::fromHslF(h, s, mid), back) >= ratio ? far : near) = mid;
    }
    QColor out = QColor::fromHslF(h, s, far).toRgb();
    out.setAlphaF(fore.alphaF());
    return out;
}

void SetReadableColours(QWidget* w, QPalette::ColorRole textRole, QPalette::ColorRole backRole,
                        const QColor& text, const QColor& back) {
    Keeper* keeper = nullptr;
    for (QObject* child : w->children())
        if (auto* k = dynamic_cast<Keeper*>(child)) keeper = k;
    if (!keeper) keeper = new Keeper(w, textRole, backRole);
    keeper->Set(text, back);
}

}  // namespace alpharange::platform
