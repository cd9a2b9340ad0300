// The table file format: 10 header lines, then 122 data lines of seven "%.3E" fields separated by
// one space (energy, electronic, nuclear and total stopping power, CSDA range, projected range,
// detour factor), every line ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "physics/material.h"
#include "physics/table_model.h"

namespace alpharange::physics {

// Whether the rows can be written: every value finite and greater than 0, energies ascending.
// Gives "" when they can, otherwise what is wrong ("row 12: nuclear stopping power is 0").
std::string CheckRows(const MaterialRows& rows);

// The whole file text. method is the part of line 1 after "Computed by AlphaRange ...: ".
std::string FormatTable(const Material& m, const MaterialRows& rows, std::string_view method);

// The method note of line 1 for a material computed with its own fitted parameters or from
// element parameters.
std::string MethodNote(bool ownFit);

// Writes text to path through a temporary file in the same folder that is renamed over path, so
// that path either keeps its old content or gets all of the new. Gives "" on success, otherwise
// a message naming the file.
std::string WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace alpharange::physics
