// Text that stays readable in every colour scheme: a control whose form fixes its text colour or
// its background (pale yellow boxes, blue captions) keeps that colour where it reads well, and
// otherwise takes the nearest colour of the same hue that does, so that a dark style never puts
// light text on a pale box or dark blue on a dark window.
#pragma once

#include <QColor>
#include <QPalette>

class QFont;
class QWidget;

namespace alpharange::platform {

// The contrast ratio of two colours, 1 to 21: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, the lighter's above (WCAG 2.1, "contrast ratio").
double ContrastRatio(const QColor& a, const QColor& b);

// The ratio text in font needs: 3 for large text (18 pt, or 14 pt bold), else 4.5 (WCAG 2.1,
// success criterion 1.4.3).
double NeededContrast(const QFont& font);

// fore where it reaches ratio against back; else fore made lighter (on a dark back) or darker
// (on a light one), its hue and saturation kept, just far enough to reach 7:1 (or white or black
// where even that falls short).
QColor ReadableOn(const QColor& fore, const QColor& back, double ratio);

// Shows w's text role in text on its back role in back, an invalid colour meaning the one w
// would take from its parent: the background as given, the text as given where it reads (in
// w's font) and otherwise as ReadableOn makes it. Kept so whenever the palette changes.
void SetReadableColours(QWidget* w, QPalette::ColorRole textRole, QPalette::ColorRole backRole,
                        const QColor& text, const QColor& back);

}  // namespace alpharange::platform
