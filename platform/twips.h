// Places and sizes in twips: 1440 to the inch, 15 to a logical pixel. Qt's own high-DPI
// scaling maps logical pixels to device pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace alpharange::platform {

inline constexpr int TwipsPerPixel = 15;

// Twips to logical pixels, to the nearest pixel.
constexpr int Px(int twips) {
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

inline QPoint TwipsPoint(int x, int y) { return QPoint(Px(x), Px(y)); }
inline QSize TwipsSize(int width, int height) { return QSize(Px(width), Px(height)); }

}  // namespace alpharange::platform
