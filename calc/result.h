// The calculation library reports failure as the whole program does below the windows: a
// Result, a value or an Error (data/result.h).
#pragma once

#include "data/result.h"

namespace alpharange::calc {

using alpharange::Error;
using alpharange::ErrorClass;
using alpharange::Result;

}  // namespace alpharange::calc
