// The depth profiles of a run as a reader wants them: each bin's implanted ions, electronic and
// nuclear energy deposition, damage energy and NRT displacements, per ion and per g/cm2 of depth,
// so that runs of any number of ions and bins of any width compare on one scale.
#pragma once

#include <cstdint>
#include <vector>

#include "transport/tally.h"

namespace alpharange::transport {

struct DepthProfiles {
    std::vector<double> edges;  // g/cm2, the bins' edges: one more than the values
    // per ion per g/cm2 of depth; MeV for the energies
    std::vector<double> implanted, electronic, nuclear, damage, vacancies;
    // per ion, what the bins do not hold: below the entry face and at or beyond the last edge
    double implantedBeyond = 0;
    std::uint64_t ions = 0;
};

// The profiles of tally's depth bins; every value 0 when no ion was followed.
DepthProfiles DepthProfilesOf(const Tally& tally);

}  // namespace alpharange::transport
