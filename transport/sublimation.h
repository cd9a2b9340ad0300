// The heat of sublimation of the elements at 0 K (eV per atom, the cohesive energy of the
// solid), the planar surface binding energy a sputtered atom overcomes by default: the values of
// C. Kittel, Introduction to Solid State Physics, 8th ed. (Wiley, 2005), ch. 3, Table 1, after
// L. Brewer. They are the surface binding energies of the Yamamura-Tawara sputtering-yield fit.
#pragma once

#include <optional>

namespace alpharange::transport {

// None for an element the table does not list (H, He, Pm, At, Fr, Pa).
std::optional<double> HeatOfSublimationEv(int z);

}  // namespace alpharange::transport
