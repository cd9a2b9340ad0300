// FormatScientific's rule written out plainly, to compare the real one against: the shortest
// decimal of the value, its mantissa rounded to three decimals with a half going away from zero.
#pragma once

#include <string>

namespace alpharange::rules {

std::string FormatByTheRule(double value);

}  // namespace alpharange::rules
