// The chart's cursor readout: the area it answers in, and the hand-over of the nearest row.
#pragma once

namespace alpharange {

// The readout area is 0 <= x <= ReadoutMaxX and 0 <= y <= ReadoutMaxY, compared in single
// precision.
inline constexpr float ReadoutMaxX = 13.82f;
inline constexpr float ReadoutMaxY = 18.4f;

// Hands the nearest row minus one to the row selector set by SetRowSelector (if any).
void SelectRow(int listIndex);

}  // namespace alpharange
