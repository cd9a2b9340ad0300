// A spectrum as CSV, one row a channel: the channel, its lower and upper energy (keV), the total
// and every partial spectrum in the spectrum's order, each number in shortest round-trip form. The
// one layout that alpharange-rbs --csv writes, the window saves and the page downloads.
#pragma once

#include <string>

#include "ion_beam/spectrum.h"

namespace alpharange::ion_beam {

std::string SpectrumCsv(const Spectrum& spectrum);

}  // namespace alpharange::ion_beam
