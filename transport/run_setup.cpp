#include "transport/run_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/message_text.h"

namespace alpharange::transport {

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

std::string AngleRefusal(double degrees) {
    if (degrees >= 0 && degrees < 90) return "";
    return "give degrees from the normal, 0 to less than 90";
}

std::string GeometryRefusal(Geometry geometry, std::size_t layers, bool lastHasThickness) {
    if (geometry == Geometry::Infinite && (layers != 1 || lastHasThickness))
        return "the infinite geometry takes one material, without layers or a thickness";
    return "";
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

calc::Result<Target> MakeTarget(const std::vector<AskedLayer>& layers, Geometry geometry,
                                double energyMeV, std::optional<std::string_view> composition,
                                const ScatteringAngle& angles, const SchemeSettings& scheme) {
    if (layers.empty()) return calc::Error("no layers");
    if (std::string refusal =
            GeometryRefusal(geometry, layers.size(), layers.back().thickness.has_value());
        !refusal.empty())
        return calc::Error(std::move(refusal));
    Target target;
    target.geometry = geometry;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const std::string where =
            layers.size() > 1 ? "layer " + std::to_string(k + 1) + ": " : std::string();
        const calc::Table& table = *layers[k].table;
        if (energyMeV > table.MaxEnergy())
            return calc::Error(where + calc::EnergyOutsideMessage(table, energyMeV));
        double massThickness = std::numeric_limits<double>::infinity();
        if (layers[k].thickness) {
            const calc::Result<double> m =
                calc::ToMassThickness(*layers[k].thickness, table.density(), table.title());
            if (!m) return calc::Error(where + m.error());
            if (!(*m > 0)) return calc::Error(where + "give a thickness above 0");
            massThickness = *m;
        } else if (k + 1 < layers.size()) {
            return calc::Error(where + "only the last layer may be semi-infinite");
        }
        std::optional<std::string_view> text;
        if (composition && !calc::CompositionFromHeader(table.value())) text = composition;
        const auto elements = calc::MaterialComposition(table, text);
        if (!elements) return calc::Error(where + elements.error());
        calc::Result<TargetLayer> layer =
            TargetLayer::Make({&table, massThickness, *elements, {}}, scheme, angles);
        if (!layer) return calc::Error(where + layer.error());
        target.layers.push_back(std::move(layer).value());
    }
    return target;
}

HistogramSettings DefaultBins(const Target& target, const Beam& beam, int bins, double depthTop) {
    HistogramSettings h;
    double top = depthTop;
    if (!(top > 0)) {
        double front = 0, range = 0, total = 0;
        for (std::size_t k = 0; k < target.layers.size(); ++k) {
            const TargetLayer& l = target.layers[k];
            range = std::max(
                range, calc::RangeAt(l.table(), std::min(beam.energyMeV, l.table().MaxEnergy())));
            total += l.massThickness();
            if (k + 1 < target.layers.size()) front += l.massThickness();
        }
        top = std::min(total, front + 1.5 * range);
    }
    h.depth = {bins, top};
    h.energy = {bins, (beam.energyMeV + 5 * beam.energySigmaMeV) * 1.0001};
    h.angle = {90, 90};
    return h;
}

RunRecord RecordOfRun(const Target& target, const HistorySettings& settings,
                      const RunRequest& request, RunOutcome&& outcome) {
    RunRecord record;
    record.config = ConfigOf(target, settings);
    record.seed = settings.seed;
    record.infinite = target.geometry == Geometry::Infinite;
    if (target.layers.size() == 1) record.density = target.layers[0].table().density();
    record.slices = {{request.firstIon, request.ions}};
    record.partial = outcome.partial;
    record.seconds = outcome.seconds;
    record.tally = std::move(outcome.tally);
    return record;
}

}  // namespace alpharange::transport
