#include "physics/electronic_model.h"

#include "physics/elements.h"
#include "physics/fitted_parameters.h"

namespace alpharange::physics {
namespace {

void AddScaled(ElectronicModel& into, const ElectronicModel& from, double lowWeight,
               double endWeight, double electronWeight) {
    for (const auto& [w, a] : from.low) into.low.emplace_back(w * lowWeight, a);
    into.lowEnd += endWeight * from.lowEnd;
    into.betheStart += endWeight * from.betheStart;
    for (int k = 0; k < ResidualTerms; ++k) into.residual[k] += electronWeight * from.residual[k];
}

}  // namespace

ElectronicModel ElementModel(int z, std::span<const ElementFit> fits) {
    for (const auto& f : fits) {
        if (f.z == z) return ModelOf(f.electronic);
    }
    const ElementFit* below = nullptr;
    const ElementFit* above = nullptr;
    for (const auto& f : fits) {
        if (f.z < z && (!below || f.z > below->z)) below = &f;
        if (f.z > z && (!above || f.z < above->z)) above = &f;
    }
    if (!below && !above) return {};
    if (!below) below = above;
    if (!above) above = below;
    const double f =
        above->z == below->z ? 0.0 : static_cast<double>(z - below->z) / (above->z - below->z);
    // per-atom stopping interpolated in Z, expressed per gram of element z
    const double a = Element(z).atomicWeight;
    ElectronicModel model;
    model.lowEnd = 0;
    model.betheStart = 0;
    AddScaled(model, ModelOf(below->electronic), (1 - f) * Element(below->z).atomicWeight / a,
              1 - f, 1 - f);
    AddScaled(model, ModelOf(above->electronic), f * Element(above->z).atomicWeight / a, f, f);
    return model;
}

ElectronicModel ElectronicModelFor(const Material& m, ParameterSource source,
                                   std::span<const ElementFit> fits) {
    if (source == ParameterSource::OwnFitWhereAvailable && !m.key.empty()) {
        if (const auto* fit = FindMaterialFit(m.key)) return ModelOf(fit->electronic);
    }
    if (m.composition.size() == 1) return ElementModel(m.composition.front().z, fits);
    const double electrons = ElectronsPerGram(m);
    ElectronicModel model;
    model.lowEnd = 0;
    model.betheStart = 0;
    for (const auto& c : m.composition) {
        const double electronFraction = c.weight * c.z / Element(c.z).atomicWeight / electrons;
        AddScaled(model, ElementModel(c.z, fits), c.weight, c.weight, electronFraction);
    }
    return model;
}

}  // namespace alpharange::physics
