// The table of a mixture by Bragg's rule: the stopping of each part, weighted by its share of the
// mixture's mass, added up. Per atom that is the sum of the elements' stopping cross sections
// weighted by their shares of the atoms, the same rule written per gram.
#pragma once

#include <span>
#include <string>

#include "calc/result.h"
#include "calc/table.h"

namespace alpharange::calc {

struct MixturePart {
    const Table* table = nullptr;  // not owned
    double weight = 0;             // its share of the mixture's mass; the parts' add up to 1
};

// The table of the mixture of parts, on the energies of the first part's table, its header the
// lines of header (line 1 with method after "Computed by AlphaRange, helium ions: "; its density,
// title and composition as given there). Its columns:
//   - each stopping power S(E) = sum_k w_k S_k(E) at each row's energy (StoppingPowerAt of each
//     part, exact at its own rows);
//   - the CSDA range from Range(1) = 1 / sum_k (w_k / R_k(1)), exact when the parts' stopping
//     has one shape below the first row, up by the integral of 1/S through each interval that
//     RangeAt interpolates with, so that ranges and stopping powers agree;
//   - the projected range, the CSDA range times the mass-weighted mean of the parts' ratios of
//     projected to CSDA range (an approximation a backscattering spectrum does not use).
// Refuses no parts, weights that are not above 0 or do not add up to 1 (to 1e-9), a part whose
// table does not span the first part's energies.
Result<Table> BraggMixture(std::span<const MixturePart> parts, TableValue header,
                           const std::string& method, std::string name);

}  // namespace alpharange::calc
