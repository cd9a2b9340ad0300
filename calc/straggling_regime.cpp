// The range of the Gaussian spreads: thin layers, wide spreads, the left-out tail.
#include "calc/straggling_regime.h"

#include <cmath>
#include <cstdio>

#include "calc/message_text.h"
#include "physics/constants.h"

namespace alpharange::calc {

// Eq. (8) of docs/straggling.md; Vavilov (1957).
RegimeCheck LayerStragglingRegime(const Straggling& s, double massThickness, const LayerResult& r,
                                  double energyOutSigma) {
    RegimeCheck check;
    if (!r.reached || r.stopped || !(r.energyIn > 0)) return check;
    using physics::AlphaMass, physics::ElectronMass;
    const double gamma = 1 + r.energyIn / AlphaMass;
    const double beta2 = 1 - 1 / (gamma * gamma);
    const double ratio = ElectronMass / AlphaMass;
    const double wMax =
        2 * ElectronMass * beta2 * gamma * gamma / (1 + 2 * gamma * ratio + ratio * ratio);
    // Bohr's variance per g/cm2 is K m c^2 z^2 (Z/A), so xi = Bohr rho t / (2 m c^2 beta^2)
    const double xi = s.Rate().BohrMeV2Cm2PerG() * massThickness / (2 * ElectronMass * beta2);
    check.kappa = xi / wMax;
    check.share = r.energyOut > 0 ? energyOutSigma / r.energyOut : 0;
    if (check.kappa < ThinLayerKappa)
        check.regime = StragglingRegime::ThinLayer;
    else if (check.share > WideSpreadShare)
        check.regime = StragglingRegime::WideSpread;
    return check;
}

std::string_view RegimeName(StragglingRegime regime) {
    switch (regime) {
        case StragglingRegime::ThinLayer:
            return "thin_layer";
        case StragglingRegime::WideSpread:
            return "wide_spread";
        case StragglingRegime::Gaussian:
            break;
    }
    return "gaussian";
}

std::string RegimeNote(const RegimeCheck& check, std::size_t layerNumber) {
    char text[400];
    switch (check.regime) {
        case StragglingRegime::ThinLayer:
            std::snprintf(text, sizeof text,
                          "Layer %zu: the spread is outside the Gaussian's range: a thin layer "
                          "(Vavilov kappa %.2g, below %.0f), where the energy loss has a long tail "
                          "to large losses and a narrower peak than the Gaussian.",
                          layerNumber, check.kappa, ThinLayerKappa);
            return text;
        case StragglingRegime::WideSpread:
            std::snprintf(text, sizeof text,
                          "Layer %zu: the spread is outside the Gaussian's range: sigma is %.0f %% "
                          "of the exit energy (above %.0f %%), and the exit energies are skewed "
                          "towards low energies.",
                          layerNumber, 100 * check.share, 100 * WideSpreadShare);
            return text;
        case StragglingRegime::Gaussian:
            break;
    }
    return "";
}

std::string RangeStragglingTailNote(const Table& table, const Straggling& s) {
    if (s.LowEnergyTailStated()) return "";
    return "The range straggling of " +
           Quoted(table.title().empty() ? table.name() : table.title()) +
           " leaves out the part of the variance below the table's first energy, " +
           Shown(table.MinEnergy()) +
           " MeV, where its stopping power still rises steeply (in the neighbouring tables that "
           "include it, that part is about a third of the variance at 1 MeV and a few per cent at "
           "5 MeV).";
}

}  // namespace alpharange::calc
