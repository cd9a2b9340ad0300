// A spectrum as CSV, one row a channel: the channel, the energies that bound it (keV), the total
// and every partial by isotope, element and layer, numbers in shortest round-trip form. The one
// table of a spectrum that the command writes and the window saves.
#pragma once

#include <string>
#include <string_view>

#include "ion_beam/spectrum.h"

namespace alpharange::ion_beam {

// A CSV field: text as it is, or quoted (its quotes doubled) where it holds a comma, a quote or a
// line end.
std::string CsvQuoted(std::string_view text);

std::string SpectrumCsv(const Spectrum& spectrum);

}  // namespace alpharange::ion_beam
