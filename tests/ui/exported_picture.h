// What an exported picture is: the picture as the screen shows it, under an opaque band with its
// caption.
#pragma once

#include <QImage>
#include <QSet>
#include <QString>

namespace alpharange::test {

// Why file (a saved or copied picture) is not screen under a caption band, or "" when it is: the
// same width, screen's pixels at the bottom, above them a band of at least two colours (the
// caption's text on its background) and no transparency anywhere.
inline QString NotUnderACaption(const QImage& file, const QImage& screen) {
    const QImage f = file.convertToFormat(QImage::Format_ARGB32);
    if (f.isNull()) return QStringLiteral("no picture");
    if (f.width() != screen.width() || f.height() <= screen.height())
        return QStringLiteral("%1x%2 against the screen's %3x%4")
            .arg(f.width())
            .arg(f.height())
            .arg(screen.width())
            .arg(screen.height());
    const int band = f.height() - screen.height();
    if (f.copy(0, band, f.width(), screen.height()).convertToFormat(QImage::Format_RGB32) !=
        screen.convertToFormat(QImage::Format_RGB32))
        return QStringLiteral("the picture below the caption is not the screen's");
    QSet<QRgb> colours;
    for (int y = 0; y < f.height(); ++y) {
        for (int x = 0; x < f.width(); ++x) {
            if (qAlpha(f.pixel(x, y)) != 255) return QStringLiteral("a transparent pixel");
            if (y < band) colours.insert(f.pixel(x, y));
        }
    }
    return colours.size() >= 2 ? QString() : QStringLiteral("the caption band holds no text");
}

}  // namespace alpharange::test
