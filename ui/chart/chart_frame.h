// The canvas of the chart window in its own units, and the plot frame within it.
#pragma once

namespace alpharange {

// The canvas scale: x from CanvasLeft across CanvasWidth, y from CanvasTop down CanvasHeight
// (negative: y grows upward), so x runs from -1.5 to 16.6 and y from 19.1 down to -1.9.
inline constexpr double CanvasLeft = -1.5;
inline constexpr double CanvasTop = 19.1;
inline constexpr double CanvasWidth = 18.1;
inline constexpr double CanvasHeight = -21;
inline constexpr float CanvasRight = 16.6f;
inline constexpr float CanvasBottom = -1.9f;

// The plot frame runs from (0, 0) to (FrameRight, FrameTop): 10^-3 to 10^4 MeV across
// (7 ln 10 = 16.118, framed at 16.1) and 10^-4 to 10^4 MeV cm2/g upward (8 ln 10 = 18.421,
// framed at 18.4). The marker lines span it.
inline constexpr float FrameRight = 16.1f;
inline constexpr float FrameTop = 18.4f;

}  // namespace alpharange
