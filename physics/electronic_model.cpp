#include "physics/electronic_model.h"

#include <algorithm>
#include <cmath>

#include "physics/element_estimate.h"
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
    const auto parts = ElementCurves(z, fits);
    if (parts.empty() || !parts[0].estimate) return "no curve";
    const auto names = [](const std::vector<EstimateNeighbour>& neighbours) {
        std::string text;
        for (const auto& n : neighbours) {
            text += (text.empty() ? "" : ", ") +
                    std::string(Element(n.element.composition[0].z).symbol);
        }
        return text;
    };
    return std::string(EstimatedOrigin) + ", scaled as " + names(parts[0].estimate->lowNeighbours) +
           ", residual stopping number from " + names(parts[0].estimate->neighbours);
}

std::vector<EstimateNeighbour> EstimateNeighbours(int z, std::span<const ElementFit> fits,
                                                  std::size_t perSide, bool samePhase) {
    std::vector<const ElementFit*> below, above;
    for (const auto& f : fits) {
        if (!f.source.starts_with("own table")) continue;
        if (samePhase && IsGasElement(f.z) != IsGasElement(z)) continue;
        (f.z < z ? below : above).push_back(&f);
    }
    const auto byDistance = [z](const ElementFit* a, const ElementFit* b) {
        return std::abs(a->z - z) < std::abs(b->z - z);
    };
    std::sort(below.begin(), below.end(), byDistance);
    std::sort(above.begin(), above.end(), byDistance);
    // with neighbours on one side only, the nearest alone: a line through them would extrapolate
    if (below.empty() || above.empty()) perSide = 1;
    below.resize(std::min(below.size(), perSide));
    above.resize(std::min(above.size(), perSide));
    std::vector<const ElementFit*> chosen(below.rbegin(), below.rend());
    chosen.insert(chosen.end(), above.begin(), above.end());
    std::vector<int> zs;
    for (const auto* f : chosen) zs.push_back(f->z);
    const std::vector<double> weights = StraightLineWeights(zs, z);
    std::vector<EstimateNeighbour> out;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        out.push_back({ElementAsMaterial(chosen[k]->z, Element(chosen[k]->z).meanExcitationEnergy),
                       chosen[k]->electronic, weights[k]});
    }
    return out;
}

std::vector<CurvePart> ElementCurves(int z, std::span<const ElementFit> fits) {
    for (const auto& f : fits) {
        if (f.z == z) {
            return {{1.0, ElementAsMaterial(z, Element(z).meanExcitationEnergy), f.electronic, z,
                     nullptr}};
        }
    }
    auto e = std::make_shared<ElementEstimate>();
    e->neighbours = EstimateNeighbours(z, fits, EstimateNeighboursPerSide, true);
    if (e->neighbours.empty()) return {};
    e->lowNeighbours = EstimateNeighbours(z, fits, EstimateLowNeighboursPerSide, true);
    return {{1.0, ElementAsMaterial(z, Element(z).meanExcitationEnergy), {}, z, std::move(e)}};
}

double PartStopping(const CurvePart& part, double t) {
    return part.estimate ? EstimatedStopping(part.element, *part.estimate, t)
                         : CurveStopping(part.element, part.p, t);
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
    for (const auto& p : model.parts) sum += p.weight * PartStopping(p, t);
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
        values.push_back({p.weight, &p.element, p.constituentZ, PartStopping(p, t)});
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
