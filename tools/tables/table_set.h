// Writing tables: the whole bundled set, or one table of a material a user describes.
#pragma once

#include <functional>
#include <string>

#include "data/result.h"
#include "physics/material.h"

namespace alpharange::tools {

// Writes DIR/qe/<file> for every catalogue element and DIR/qec/<file> for every compound,
// calling progress(done, total, fileName) after each. Refused with the first error.
Result<void> WriteTableSet(const std::string& dir,
                           const std::function<void(int, int, const std::string&)>& progress);

// Computes and writes one table for m (parameters from its elements, or its own fit when m is a
// catalogue material and ownFit is set). Refused with what is wrong. note is line 5 of the file.
Result<void> WriteOneTable(const physics::Material& m, const std::string& path, bool ownFit,
                           const std::string& note = "");

}  // namespace alpharange::tools
