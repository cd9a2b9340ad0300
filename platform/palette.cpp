#include "platform/palette.h"

#include <array>

namespace alpharange::platform {

QColor PaletteColor(int n) {
    static constexpr std::array<QRgb, 16> colours = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    };
    if (n < 0 || n >= static_cast<int>(colours.size())) return QColor(0, 0, 0);
    return QColor::fromRgb(colours[static_cast<std::size_t>(n)]);
}

}  // namespace alpharange::platform
