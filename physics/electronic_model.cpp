#include "physics/electronic_model.h"

#include <cmath>

#include "physics/elements.h"
#include "physics/material_catalogue.h"

namespace alpharange::physics {
namespace {

bool IsGasElement(int z) {
    switch (z) {
        case 1:
        case 2:
        case 7:
        case 8:
        case 9:
        case 10:
        case 17:
        case 18:
        case 36:
        case 54:
        case 86:
            return true;
        default:
            return false;
    }
}

}  // namespace

Material ElementAsMaterial(int z, double meanExcitationEnergy) {
    for (const auto& m : MaterialCatalogue()) {
        if (m.isElement && m.composition[0].z == z && m.key != "amorphous_carbon") {
            Material e = m;
            e.meanExcitationEnergy = meanExcitationEnergy;
            return e;
        }
    }
    Material e;
    e.composition = {{z, 1.0}};
    e.isElement = true;
    e.meanExcitationEnergy = meanExcitationEnergy;
    e.phase = IsGasElement(z) ? Phase::Gas : Phase::Condensed;
    e.density = e.phase == Phase::Gas ? 1e-3 : 1.0;
    return e;
}

std::string ElementCurveOrigin(int z, std::span<const ElementFit> fits) {
    for (const auto& f : fits) {
        if (f.z == z) return std::string(f.source);
    }
    std::string names;
    for (const auto& p : ElementCurves(z, fits)) {
        names += (names.empty() ? "" : " and ") +
                 std::string(Element(p.element.composition[0].z).symbol);
    }
    return "interpolated in Z between " + names;
}

std::vector<CurvePart> ElementCurves(int z, std::span<const ElementFit> fits) {
    for (const auto& f : fits) {
        if (f.z == z) {
            return {{1.0, ElementAsMaterial(z, Element(z).meanExcitationEnergy), f.electronic, z}};
        }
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
    std::vector<CurvePart> parts;
    const auto add = [&](const ElementFit& e, double share) {
        if (share <= 0) return;
        parts.push_back({share * Element(e.z).atomicWeight / a,
                         ElementAsMaterial(e.z, Element(e.z).meanExcitationEnergy), e.electronic,
                         z});
    };
    add(*below, 1 - f);
    if (above != below) add(*above, f);
    return parts;
}

ElectronicModel ElectronicModelFor(const Material& m, ParameterSource source,
                                   std::span<const ElementFit> fits,
                                   const CorrectionCoefficients& coefficients) {
    ElectronicModel model;
    if (source == ParameterSource::OwnFitWhereAvailable && !m.key.empty()) {
        if (const auto* fit = FindMaterialFit(m.key)) {
            model.own = fit->electronic;
            return model;
        }
    }
    model.fromElements = true;
    for (const auto& c : m.composition) {
        for (auto part : ElementCurves(c.z, fits)) {
            part.weight *= c.weight;
            model.parts.push_back(part);
        }
    }
    // a single element is its own curve; the correction is for compounds and mixtures
    if (m.composition.size() > 1) {
        model.correction.active = true;
        model.correction.coefficients = coefficients;
        std::vector<PartValue> values;
        for (const auto& p : model.parts)
            values.push_back({p.weight, &p.element, p.constituentZ, 0});
        model.correction.logIRatio = std::log(m.meanExcitationEnergy) - BraggLogI(values);
    }
    return model;
}

// S_B of Eq. (12) of docs/model.md; Bragg and Kleeman (1905).
double BraggStopping(const ElectronicModel& model, double t) {
    double sum = 0;
    for (const auto& p : model.parts) sum += p.weight * CurveStopping(p.element, p.p, t);
    return sum;
}

// Eq. (14) of docs/model.md (Bragg's rule on ln I).
double BraggLogI(std::span<const PartValue> parts) {
    double electrons = 0, sum = 0;
    for (const auto& p : parts) {
        const double e = p.weight * ElectronsPerGram(*p.element);
        electrons += e;
        sum += e * std::log(p.element->meanExcitationEnergy);
    }
    return electrons > 0 ? sum / electrons : 0;
}

CorrectionTerms CorrectionTermsOf(const Material& m, double logIRatio,
                                  std::span<const PartValue> parts, double t) {
    CorrectionTerms terms;
    for (const auto& p : parts) {
        const double s = p.weight * p.stopping;
        terms.bragg += s;
        const int feature = CorrectionFeatureOf(p.constituentZ, m.phase);
        if (feature >= 0) terms.feature[static_cast<std::size_t>(feature)] += s;
        if (feature >= 0 && p.constituentZ > HeavyAbove)
            terms.feature[static_cast<std::size_t>(HeavyFeature + (m.phase == Phase::Gas))] += s;
    }
    for (int g = 0; g < SaturationFeature; ++g) {
        terms.feature[static_cast<std::size_t>(g)] /= terms.bragg;
    }
    for (int g = HeavyFeature; g < HeavyFeature + 2; ++g) {
        terms.feature[static_cast<std::size_t>(g)] /= terms.bragg;
    }
    double hydrogen = 0, carbon = 0;
    for (const auto& c : m.composition) {
        if (c.z == 1) hydrogen += c.weight / Element(1).atomicWeight;
        if (c.z == 6) carbon += c.weight / Element(6).atomicWeight;
    }
    if (carbon > 0) {
        const bool gas = m.phase == Phase::Gas;
        const double shareC =
            terms.feature[static_cast<std::size_t>(CorrectionFeatureOf(6, m.phase))];
        terms.feature[static_cast<std::size_t>(SaturationFeature + (gas ? 1 : 0))] =
            shareC * (hydrogen / carbon - 1);
    }
    terms.feature[IFeature] = logIRatio;
    terms.takeover = TakeoverWeight(t);
    if (terms.takeover > 0) {
        double electrons = 0, sum = 0;
        for (const auto& p : parts) {
            const double e = p.weight * ElectronsPerGram(*p.element);
            electrons += e;
            sum += e * PhysicalStoppingNumber(*p.element, t).Total();
        }
        const double difference = PhysicalStoppingNumber(m, t).Total() - sum / electrons;
        const double braggNumber = terms.bragg / BetheFactor(m, t);
        terms.highLog = std::log(std::max(0.1, 1 + difference / braggNumber));
    }
    return terms;
}

// k(T) of Eq. (13) of docs/model.md.
double CorrectionLog(const CorrectionTerms& terms, const CorrectionCoefficients& c, double t) {
    double low = 0;
    for (int k = 0; k < CorrectionKnots; ++k) {
        const double h = KnotWeight(k, t);
        if (h == 0) continue;
        for (int g = 0; g < CorrectionFeatures; ++g) {
            low += h * terms.feature[static_cast<std::size_t>(g)] *
                   c.a[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)];
        }
    }
    return (1 - terms.takeover) * low + terms.takeover * terms.highLog;
}

namespace {

std::vector<PartValue> PartValues(const ElectronicModel& model, double t) {
    std::vector<PartValue> values;
    values.reserve(model.parts.size());
    for (const auto& p : model.parts) {
        values.push_back({p.weight, &p.element, p.constituentZ, CurveStopping(p.element, p.p, t)});
    }
    return values;
}

}  // namespace

double ElectronicStopping(const Material& m, const ElectronicModel& model, double t) {
    if (!model.fromElements) return CurveStopping(m, model.own, t);
    if (!model.correction.active) return BraggStopping(model, t);
    const auto values = PartValues(model, t);
    const CorrectionTerms terms = CorrectionTermsOf(m, model.correction.logIRatio, values, t);
    return terms.bragg * std::exp(CorrectionLog(terms, model.correction.coefficients, t));
}

}  // namespace alpharange::physics
