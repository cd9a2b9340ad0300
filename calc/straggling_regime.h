// Where the Gaussian spreads of calc/straggling.h hold, and what they leave out.
//
// A layer's exit-energy spread is given as a Gaussian. That holds while the ion makes many
// collisions of every size in the layer and the spread is small beside the energy left:
// - Thin layer. Vavilov's kappa = xi / W_max, xi = (K/2) z^2 (Z/A) rho t / beta^2 the scale of
//   the energy-loss distribution and W_max = 2 m c^2 beta^2 gamma^2 / (1 + 2 gamma m/M + (m/M)^2)
//   the largest energy one electron can take, at the entry energy. Below kappa = 10 the
//   distribution is skewed, with a long tail towards large losses (Landau's form below 0.01) and a
//   peak narrower than the Gaussian's: 100 MeV through 10 um of water has kappa 0.12 and a
//   Gaussian FWHM 1.7 times the Landau width. For helium ions kappa = 10 is an energy loss of
//   about 4 % of E at 5 MeV and 7 % at 100 MeV.
// - Wide spread. sigma above a tenth of the exit energy: the stopping power changes across the
//   spread, so that the exit energies are skewed towards low energies (5.3 MeV through 40.5 um of
//   water leaves 0.3 MeV with sigma 0.8 of it).
// The range spread of an ion that stops is taken as Gaussian (many collisions along the whole
// path). In tables whose stopping power still rises steeply at Energy(1) the part of the range
// variance below Energy(1) is left out (Straggling::LowEnergyTailStated).
#pragma once

#include <string>
#include <string_view>

#include "calc/stack.h"
#include "calc/straggling.h"

namespace alpharange::calc {

inline constexpr double ThinLayerKappa = 10;    // below it: thin layer
inline constexpr double WideSpreadShare = 0.1;  // sigma / E_out above it: wide spread

enum class StragglingRegime { Gaussian, ThinLayer, WideSpread };

struct RegimeCheck {
    StragglingRegime regime = StragglingRegime::Gaussian;
    double kappa = 0;  // Vavilov's kappa of the layer at its entry energy
    double share = 0;  // sigma of the exit energy over the exit energy
};

// The regime of the exit-energy spread of a layer of mass thickness g/cm2 over straggling s, for
// the ion's passage r through it and the exit energy's sigma (MeV). A layer the ion stops in or
// does not reach is Gaussian.
RegimeCheck LayerStragglingRegime(const Straggling& s, double massThickness, const LayerResult& r,
                                  double energyOutSigma);

// "gaussian", "thin_layer", "wide_spread": the field of the command, the module and the window.
std::string_view RegimeName(StragglingRegime regime);

// "Layer 2: ..." for a layer outside the Gaussian's range, "" for one within it.
std::string RegimeNote(const RegimeCheck& check, std::size_t layerNumber);

// The sentence that says that the range straggling of table leaves out the part below Energy(1),
// "" when it does not.
std::string RangeStragglingTailNote(const Table& table, const Straggling& s);

}  // namespace alpharange::calc
