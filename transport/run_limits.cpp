#include "transport/run_limits.h"

#include <cmath>

#include "calc/message_text.h"

namespace alpharange::transport {

std::string IonsRefusal(std::uint64_t ions) {
    if (ions >= 1 && ions <= MaxIons) return "";
    return "give a whole number from 1 to 1e12";
}

std::string ThreadsRefusal(long long threads) {
    if (threads >= 0 && threads <= MaxThreads) return "";
    return "give a whole number from 0 (every core) to " + std::to_string(MaxThreads);
}

std::string BinsRefusal(long long bins) {
    if (bins >= 1 && bins <= MaxBins) return "";
    return "give a whole number from 1 to " + std::to_string(MaxBins);
}

std::string BeamEnergyRefusal(double energyMeV) {
    if (energyMeV >= MinBeamMeV && energyMeV <= MaxBeamMeV) return "";
    return "the energy " + calc::ShownOutside(energyMeV, MinBeamMeV, MaxBeamMeV) +
           " MeV is outside 10 eV to 100 MeV";
}

std::string CutoffRefusal(double cutoffMeV, double energyMeV) {
    if (!(cutoffMeV > 0))
        return "the cut-off " + calc::Shown(cutoffMeV * 1e6) + " eV is not above 0";
    if (!(cutoffMeV < energyMeV))
        return "the cut-off " + calc::Shown(cutoffMeV * 1e6) + " eV is not below the energy " +
               calc::Shown(energyMeV) + " MeV";
    return "";
}

std::string FirstIonRefusal(std::optional<std::uint64_t> firstIon, std::uint64_t ions) {
    const std::uint64_t most = LastIonIndex - (ions > 0 ? ions - 1 : 0);
    if (firstIon && *firstIon <= most) return "";
    return "with " + std::to_string(ions) + " ions, give at most " + std::to_string(most) +
           " (the ion indices end at " + std::to_string(LastIonIndex) + ")";
}

std::string AngleRefusal(double degrees) {
    if (degrees >= 0 && degrees < 90) return "";
    return "give degrees from the normal, 0 to less than 90";
}

std::string AngleTopRefusal(double degrees) {
    if (degrees > 0 && degrees <= 90) return "";
    return "give degrees from the normal, above 0 to 90";
}

std::string GeometryRefusal(Geometry geometry, std::size_t layers, bool lastHasThickness) {
    if (geometry == Geometry::Infinite && (layers != 1 || lastHasThickness))
        return "the infinite geometry takes one material, without layers or a thickness";
    return "";
}

std::string ThicknessRefusal(double thickness) {
    return thickness > 0 ? "" : "give a thickness above 0";
}

SchemeSettings SchemeWithTransferCut(double cutEv) {
    SchemeSettings s;
    s.transferCutEv = cutEv;
    s.transferCutShare = 0;
    return s;
}

std::string TransferCutRefusal(double cutEv) {
    if (cutEv >= 1e-3 && cutEv <= 1e3) return "";
    return "the transfer cut " + calc::ShownOutside(cutEv, 1e-3, 1e3) +
           " eV is outside 0.001 eV to 1000 eV";
}

std::string BulkBindingRefusal(double ev) {
    if (ev >= 0 && ev <= MaxBulkBindingEv) return "";
    if (std::isnan(ev)) return "give the bulk binding energy in eV, 0 to 100";
    return "the bulk binding energy " + calc::ShownOutside(ev, 0, MaxBulkBindingEv) +
           " eV is outside 0 to " + calc::Shown(MaxBulkBindingEv) + " eV";
}

}  // namespace alpharange::transport
