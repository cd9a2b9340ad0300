#include "transport/run_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/message_text.h"
#include "physics/elements.h"
#include "transport/damage.h"

namespace alpharange::transport {

std::string TooManyLayersMessage() {
    return "more than " + std::to_string(MaxLayers) +
           " layers: a target is held in memory, at most " + std::to_string(MaxLayers) + " layers";
}

namespace {

// The layers the composition given serves (see MakeTarget), or why it serves none.
calc::Result<std::vector<bool>> ServedByComposition(const std::vector<AskedLayer>& layers,
                                                    std::string_view option) {
    std::vector<bool> served(layers.size(), layers.size() == 1);
    if (layers.size() == 1) return served;
    std::string bare;  // the label of the one table that states none
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const calc::Table& t = *layers[k].table;
        if (calc::CompositionFromHeader(t.value())) continue;
        const std::string label = calc::TableLabel(t);
        if (!bare.empty() && label != bare)
            return calc::Error(std::string(option) + ": " + bare + " and " + label +
                               " both state no composition on line 3, and one composition "
                               "cannot serve both");
        bare = label;
        served[k] = true;
    }
    if (bare.empty())
        return calc::Error(std::string(option) +
                           ": every layer's table states its composition on line 3, and the "
                           "composition given would not be used");
    return served;
}

}  // namespace

namespace {

calc::Result<Target> MakeLayers(const std::vector<AskedLayer>& layers, Geometry geometry,
                                double energyMeV, std::optional<std::string_view> composition,
                                const ScatteringAngle& angles, const SchemeSettings& scheme,
                                const TargetExtras& extras) {
    if (layers.empty()) return calc::Error("no layers");
    if (layers.size() > MaxLayers) return calc::Error(TooManyLayersMessage());
    const std::string compositionOption = extras.compositionOption.empty()
                                              ? std::string("the composition")
                                              : std::string(extras.compositionOption);
    std::vector<bool> served(layers.size(), false);
    if (composition) {
        const physics::CompositionResult read = calc::CompositionFromText(*composition);
        if (!read)
            return calc::Error(compositionOption + " '" + calc::Quoted(*composition) +
                               "': " + read.error());
        calc::Result<std::vector<bool>> s = ServedByComposition(layers, compositionOption);
        if (!s) return s.failure();
        served = std::move(s).value();
    }
    DisplacementEnergies unused = extras.displacementEv;
    if (std::string refusal =
            GeometryRefusal(geometry, layers.size(), layers.back().thickness.has_value());
        !refusal.empty())
        return calc::Error(std::move(refusal));
    Target target;
    target.geometry = geometry;
    target.layers.reserve(layers.size());
    // The layer made last for each table, thickness and composition: a long stack repeats a few
    // of them many times, and the scheme of each is costly to make.
    std::map<std::tuple<const calc::Table*, double, bool>, std::size_t> made;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const std::string where =
            layers.size() > 1 ? "layer " + std::to_string(k + 1) + ": " : std::string();
        const calc::Table& table = *layers[k].table;
        if (energyMeV > table.MaxEnergy())
            return calc::Error(where + calc::EnergyOutsideMessage(table, energyMeV));
        double massThickness = std::numeric_limits<double>::infinity();
        if (layers[k].thickness) {
            const calc::Result<double> m = calc::ToMassThickness(
                *layers[k].thickness, table.density(), table.title(), table.densityNote());
            if (!m) return calc::Error(where + m.error());
            if (std::string refusal = ThicknessRefusal(*m); !refusal.empty())
                return calc::Error(where + refusal);
            massThickness = *m;
        } else if (k + 1 < layers.size()) {
            return calc::Error(where + "only the last layer may be semi-infinite");
        }
        const std::optional<std::string_view> text =
            served[k] ? composition : std::optional<std::string_view>();
        const auto key = std::make_tuple(&table, massThickness, text.has_value());
        if (const auto it = made.find(key); it != made.end()) {
            target.layers.push_back(target.layers[it->second]);
            continue;
        }
        const auto elements = calc::MaterialComposition(table, text);
        if (!elements)
            return calc::Error(where + elements.error() +
                               (text || extras.compositionOption.empty()
                                    ? std::string()
                                    : "; give " + std::string(extras.compositionOption)));
        std::vector<double> displacementEv;
        for (const physics::Constituent& c : *elements) {
            const auto asked = extras.displacementEv.find(c.z);
            displacementEv.push_back(asked != extras.displacementEv.end()
                                         ? asked->second
                                         : DefaultDisplacementEnergyEv(c.z));
            unused.erase(c.z);
        }
        calc::Result<TargetLayer> layer = TargetLayer::Make(
            {&table, massThickness, *elements, std::move(displacementEv)}, scheme, angles);
        if (!layer) return calc::Error(where + layer.error());
        made[key] = target.layers.size();
        target.layers.push_back(std::move(layer).value());
    }
    if (!unused.empty())
        return calc::Error(
            (extras.displacementOption.empty() ? std::string("displacement energy")
                                               : std::string(extras.displacementOption)) +
            ": no layer holds " + std::string(physics::Element(unused.begin()->first).symbol));
    return target;
}

}  // namespace

calc::Result<Target> MakeTarget(const std::vector<AskedLayer>& layers, Geometry geometry,
                                double energyMeV, std::optional<std::string_view> composition,
                                const ScatteringAngle& angles, const SchemeSettings& scheme,
                                const TargetExtras& extras) {
    calc::Result<Target> target =
        MakeLayers(layers, geometry, energyMeV, composition, angles, scheme, extras);
    if (!target || !extras.cascades) return target;
    const auto cascadeOf = [&](const Target& t) {
        return Cascade::Make(t.layers, geometry == Geometry::Infinite, *extras.cascades,
                             extras.surfaceOption);
    };
    calc::Result<Cascade> cascade = cascadeOf(*target);
    if (!cascade) return cascade.failure();
    if (scheme == SchemeSettings{}) {
        // the layers again with the scheme that strikes every atom that could take part
        target = MakeLayers(layers, geometry, energyMeV, composition, angles,
                            SchemeForCascades(cascade->LowestCutoffEv()), extras);
        if (!target) return target;
        cascade = cascadeOf(*target);
        if (!cascade) return cascade.failure();
    }
    target->cascade = std::make_shared<const Cascade>(std::move(cascade).value());
    return target;
}

HistogramSettings DefaultBins(const Target& target, const Beam& beam, int bins, double depthTop,
                              int angleBins, double angleTop) {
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
    h.angle = {angleBins, angleTop};
    return h;
}

calc::Result<double> DepthTopOf(const Target& target, const calc::Quantity& depthMax) {
    const calc::Table& last = target.layers.back().table();
    const calc::Result<double> top =
        calc::ToMassThickness(depthMax, last.density(), last.title(), last.densityNote());
    if (!top) return top;
    if (!(*top > 0)) return calc::Error("give a depth above 0");
    return top;
}

RunRecord RecordOfRun(const Target& target, const HistorySettings& settings,
                      const RunRequest& request, RunOutcome&& outcome) {
    RunRecord record;
    record.config = ConfigOf(target, settings);
    record.seed = settings.seed;
    record.infinite = target.geometry == Geometry::Infinite;
    if (target.layers.size() == 1) record.density = target.layers[0].table().density();
    if (outcome.followed > 0) record.slices = {{request.firstIon, outcome.followed}};
    record.partial = outcome.partial;
    record.seconds = outcome.seconds;
    if (target.cascade) {
        std::vector<int> elements;
        for (const Cascade::Species& s : target.cascade->species()) elements.push_back(s.z);
        record.cascadeElements = std::move(elements);
    }
    record.tally = std::move(outcome.tally);
    return record;
}

}  // namespace alpharange::transport
