#include "tools/reference/compound_fit.h"

#include <algorithm>
#include <cmath>

#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/material_catalogue.h"
#include "tools/reference/least_squares.h"

namespace alpharange::tools {

using namespace alpharange::physics;

namespace {

constexpr int kRounds = 3;
// penalties of the correction fit, per unit of the summed row weights of one compound: a ridge
// towards no correction and a smoothness term between neighbouring knots
constexpr double kRidge = 0.02;
constexpr double kSmooth = 0.2;
constexpr double kFitTop = TakeoverEnd;  // the correction is fitted below this energy

std::size_t Unknown(int feature, int knot) {
    return static_cast<std::size_t>(feature * CorrectionKnots + knot);
}

// The published electronic stopping that compound `key` leaves for element z, per gram of z.
std::vector<Point> DerivedPoints(const Material& compound, const MaterialTableData& table, int z,
                                 const std::vector<ElementFit>& fits,
                                 const CorrectionCoefficients& c) {
    const ElectronicModel others = [&] {
        Material rest = compound;
        rest.composition.clear();
        for (const auto& k : compound.composition) {
            if (k.z != z) rest.composition.push_back(k);
        }
        return ElectronicModelFor(rest, ParameterSource::ElementsOnly, fits, c);
    }();
    double wX = 0;
    for (const auto& k : compound.composition) {
        if (k.z == z) wX = k.weight;
    }
    const Material element = ElementAsMaterial(z, Element(z).meanExcitationEnergy);
    std::vector<PartValue> values;
    for (const auto& p : others.parts) values.push_back({p.weight, &p.element, p.constituentZ, 0});
    values.push_back({wX, &element, z, 0});
    const double logIRatio = std::log(compound.meanExcitationEnergy) - BraggLogI(values);
    std::vector<Point> pts;
    for (const Point& r : ElectronicPoints(table)) {
        const double energy = r.t, electronic = r.s;
        double rest = 0;
        for (std::size_t i = 0; i + 1 < values.size(); ++i) {
            values[i].stopping = PartStopping(others.parts[i], energy);
            rest += values[i].weight * values[i].stopping;
        }
        // S_pub = (rest + wX sX) exp(k), k depending on sX through the shares: a fixed point
        double sX = std::max(1e-3 * electronic, (electronic - rest) / wX);
        for (int it = 0; it < 8; ++it) {
            values.back().stopping = sX;
            const double k =
                CorrectionLog(CorrectionTermsOf(compound, logIRatio, values, energy), c, energy);
            sX = std::max(1e-3 * electronic, (electronic * std::exp(-k) - rest) / wX);
        }
        pts.push_back({energy, sX});
    }
    return pts;
}

CorrectionCoefficients FitCorrection(const Tables& tables, const std::vector<ElementFit>& fits,
                                     const std::vector<const Material*>& training, double shrink) {
    constexpr std::size_t n = CorrectionFeatures * CorrectionKnots;
    std::vector<std::vector<double>> basis;
    std::vector<double> target, weight;
    const CorrectionCoefficients zero{};
    for (const Material* m : training) {
        const ElectronicModel model =
            ElectronicModelFor(*m, ParameterSource::ElementsOnly, fits, zero);
        const std::vector<Point> rows = ElectronicPoints(tables.at(m->key));
        std::vector<PartValue> values;
        for (const auto& p : model.parts)
            values.push_back({p.weight, &p.element, p.constituentZ, 0});
        int count = 0;
        for (const auto& r : rows) count += r.t < kFitTop;
        for (const auto& r : rows) {
            if (r.t >= kFitTop) continue;
            for (std::size_t i = 0; i < values.size(); ++i) {
                values[i].stopping = PartStopping(model.parts[i], r.t);
            }
            const CorrectionTerms terms =
                CorrectionTermsOf(*m, model.correction.logIRatio, values, r.t);
            std::vector<double> row(n, 0.0);
            for (int k = 0; k < CorrectionKnots; ++k) {
                const double h = KnotWeight(k, r.t) * (1 - terms.takeover);
                if (h == 0) continue;
                for (int g = 0; g < CorrectionFeatures; ++g)
                    row[Unknown(g, k)] = h * terms.feature[g];
            }
            basis.push_back(row);
            target.push_back(std::log(r.s / terms.bragg) - terms.takeover * terms.highLog);
            weight.push_back(1.0 / count);  // every compound counts alike
        }
    }
    std::vector<std::vector<double>> penalty(n, std::vector<double>(n, 0.0));
    for (int g = 0; g < CorrectionFeatures; ++g) {
        for (int k = 0; k < CorrectionKnots; ++k) {
            penalty[Unknown(g, k)][Unknown(g, k)] += kRidge;
            if (k + 1 < CorrectionKnots) {
                const std::size_t a = Unknown(g, k), b = Unknown(g, k + 1);
                penalty[a][a] += kSmooth;
                penalty[b][b] += kSmooth;
                penalty[a][b] -= kSmooth;
                penalty[b][a] -= kSmooth;
            }
        }
    }
    CorrectionCoefficients c{};
    const auto x = PenalisedLeastSquares(basis, target, weight, penalty);
    if (!x) return c;
    for (int g = 0; g < CorrectionFeatures; ++g) {
        for (int k = 0; k < CorrectionKnots; ++k) c.a[g][k] = shrink * (*x)[Unknown(g, k)];
    }
    return c;
}

}  // namespace

const std::vector<DerivedElement>& DerivedElements() {
    static const std::vector<DerivedElement> kDerived{{9, "polytetrafluoroethylene_teflon"},
                                                      {3, "lithium_fluoride"},
                                                      {5, "lithium_tetraborate"},
                                                      {20, "calcium_fluoride"},
                                                      {17, "polyvinyl_chloride"},
                                                      {35, "photographic_emulsion"}};
    return kDerived;
}

std::string SourceCompoundOf(int z, const std::vector<ElementFit>& fits) {
    for (const auto& f : fits) {
        if (f.z == z && f.source.starts_with("from compound "))
            return std::string(f.source.substr(14));
    }
    return "";
}

CompoundModelFit FitCompoundModel(const Tables& tables, const std::vector<ElementFit>& own,
                                  const std::set<std::string>& excluded,
                                  const std::vector<ElementFit>* like, double shrink) {
    CompoundModelFit result;
    std::set<std::string> sources;
    for (const auto& d : DerivedElements()) sources.insert(d.key);
    std::vector<const Material*> training;
    for (const auto& m : MaterialCatalogue()) {
        if (m.isElement || excluded.count(m.key) || sources.count(m.key)) continue;
        training.push_back(&m);
        result.trainedOn.push_back(m.key);
    }
    CorrectionCoefficients c{};
    for (int round = 0; round <= kRounds; ++round) {
        std::vector<ElementFit> fits = own;
        result.sources.clear();
        for (const auto& d : DerivedElements()) {
            if (excluded.count(d.key)) continue;
            const Material& compound = *FindCatalogueMaterial(d.key);
            const auto pts = DerivedPoints(compound, tables.at(d.key), d.z, fits, c);
            const Material element = ElementAsMaterial(d.z, Element(d.z).meanExcitationEnergy);
            const ElementFit* shape = nullptr;
            if (like) {
                for (const auto& f : *like) {
                    if (f.z == d.z) shape = &f;
                }
            }
            const CurveFit fit =
                shape ? FitCurveLike(element, pts, shape->electronic) : FitCurve(element, pts);
            if (!fit.ok) {
                result.error = std::string("no curve for element ") +
                               std::string(Element(d.z).symbol) + " from " + d.key;
                return result;
            }
            result.sources.push_back(std::string("from compound ") + d.key);
            fits.push_back({d.z, fit.p, fit.residuals, result.sources.back()});
        }
        std::sort(fits.begin(), fits.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
        result.elements = fits;
        if (round == kRounds) break;
        c = FitCorrection(tables, fits, training, shrink);
    }
    result.coefficients = c;
    return result;
}

}  // namespace alpharange::tools
