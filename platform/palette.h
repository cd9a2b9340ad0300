// The 16-colour palette, by index 0 to 15.
#pragma once

#include <QColor>

namespace alpharange::platform {

// Colour n of the 16-colour palette; an index outside 0 to 15 gives black.
QColor PaletteColor(int n);

}  // namespace alpharange::platform
