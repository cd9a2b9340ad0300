// Line 3 of a table file, which may state the material's composition by weight:
// "Composition by weight: H 0.111894 O 0.888106".
#pragma once

#include <optional>
#include <string_view>

#include "physics/formula.h"

namespace alpharange::physics {

inline constexpr int CompositionLine = 3;

// The composition line states: pairs of element symbol and fraction by weight. Nothing when
// the line does not begin with "Composition by weight:"; a result with an error that names the
// line when it does but is malformed (an unknown symbol, a missing or bad fraction, fractions
// that do not add up to 1 within 0.001). The fractions are scaled to add up to 1 exactly.
std::optional<CompositionResult> ReadCompositionLine(std::string_view line);

}  // namespace alpharange::physics
