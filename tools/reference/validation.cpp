#include "tools/reference/validation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "physics/electronic_model.h"
#include "physics/element_estimate.h"
#include "physics/elements.h"
#include "physics/low_energy_model.h"
#include "physics/material_catalogue.h"
#include "physics/mean_excitation.h"
#include "physics/proton_stopping.h"
#include "tools/reference/electron_gas.h"

namespace alpharange::tools {

using namespace alpharange::physics;

std::string BandName(int band) {
    char b[40];
    std::snprintf(b, sizeof b, "%g-%g MeV", BandEdges[static_cast<std::size_t>(band)],
                  BandEdges[static_cast<std::size_t>(band) + 1]);
    return b;
}

BandDeviations DeviationsByBand(const MaterialTableData& computed,
                                const MaterialTableData& published) {
    BandDeviations d;
    for (int i = 1; i <= TableRows; ++i) {
        const double t = published.Energy[i];
        int band = 0;
        while (band + 1 < BandCount && t >= BandEdges[static_cast<std::size_t>(band) + 1]) ++band;
        const auto dev = [](double a, double b) {
            return std::isfinite(a) ? std::abs(a / b - 1) : 1e9;
        };
        auto& total = d.total[static_cast<std::size_t>(band)];
        auto& csda = d.csda[static_cast<std::size_t>(band)];
        total = std::max(total, dev(computed.StoppingPower[Power::Total][i],
                                    published.StoppingPower[Power::Total][i]));
        csda =
            std::max(csda, dev(computed.Range[Ranges::Csda][i], published.Range[Ranges::Csda][i]));
    }
    return d;
}

std::vector<ElementFit> OwnTableElements() {
    std::vector<ElementFit> own;
    for (const auto& e : ElementFits()) {
        if (e.source.starts_with("own table")) own.push_back(e);
    }
    return own;
}

std::vector<CompoundValidation> LeaveOneOut(const Tables& tables,
                                            const std::vector<ElementFit>& own,
                                            const std::vector<ElementFit>& like, bool strict,
                                            double shrink) {
    std::vector<CompoundValidation> out;
    for (const Material& m : MaterialCatalogue()) {
        if (m.isElement) continue;
        std::set<std::string> excluded{m.key};
        if (strict) {
            for (const auto& d : DerivedElements()) {
                for (const auto& c : m.composition) {
                    if (c.z == d.z) excluded.insert(d.key);
                }
            }
        }
        const CompoundModelFit fit = FitCompoundModel(tables, own, excluded, &like, shrink);
        const MaterialTableData& published = tables.at(m.key);
        CompoundValidation v;
        v.key = m.key;
        v.fileName = m.fileName;
        const ElectronicModel model =
            ElectronicModelFor(m, ParameterSource::ElementsOnly, fit.elements, fit.coefficients);
        v.corrected = DeviationsByBand(ComputeTable(m, model), published);
        Material byRule = m;
        byRule.meanExcitationEnergy = DefaultMeanExcitationEnergy(m.composition, m.phase).value;
        v.ruleI = DeviationsByBand(
            ComputeTable(byRule, ElectronicModelFor(byRule, ParameterSource::ElementsOnly,
                                                    fit.elements, fit.coefficients)),
            published);
        ElectronicModel plain = model;
        plain.correction.active = false;
        v.bragg = DeviationsByBand(ComputeTable(m, plain), published);
        out.push_back(v);
    }
    return out;
}

const char* EstimateFormName(EstimateForm form) {
    switch (form) {
        case EstimateForm::Model:
            return "the model: ratio to (LS I_B/I)^0.5 (z^2 S_p)^0.5 + Bethe log of 1 neighbour a "
                   "side, residual of 2";
        case EstimateForm::TwoLowNeighboursPerSide:
            return "the same, ratio of 2 neighbours a side";
        case EstimateForm::LowRatioOfAnyPhase:
            return "the same, ratio of the nearest neighbours of either phase";
        case EstimateForm::RatioToElectronGas:
            return "the same, ratio to the valence electron gas + Bethe log";
        case EstimateForm::RatioToLindhardScharff:
            return "the same, ratio to LS + Bethe log (no I_B/I)";
        case EstimateForm::RatioToShellModelAlone:
            return "the same, ratio to LS I_B/I + Bethe log alone";
        case EstimateForm::RatioToProtonStopping:
            return "the same, ratio to z^2 S_p of the proton fit alone";
        case EstimateForm::PerAtomInterpolation:
            return "per-atom stopping interpolated in Z";
    }
    return "";
}

namespace {

// Lindhard and Scharff's stopping combined with Bethe's logarithm as the model combines its
// slow-ion stopping, without the scaling by the element's own mean excitation energy.
double LindhardScharffModel(const Material& element, double t) {
    return CombinedStopping(LindhardScharffStopping(element.composition[0].z, t),
                            BetheLogarithmStopping(element, t));
}

// The electronic stopping of element m estimated in the given form from the curves others.
std::function<double(double)> EstimateOf(const Material& m, const std::vector<ElementFit>& others,
                                         EstimateForm form) {
    const int z = m.composition[0].z;
    const auto parts = ElementCurves(z, others);
    auto estimate = std::make_shared<ElementEstimate>(*parts.at(0).estimate);
    const Material element = parts[0].element;
    if (form == EstimateForm::TwoLowNeighboursPerSide || form == EstimateForm::LowRatioOfAnyPhase) {
        const bool any = form == EstimateForm::LowRatioOfAnyPhase;
        estimate->lowNeighbours = EstimateNeighbours(z, others, any ? 1 : 2, !any);
    }
    if (form == EstimateForm::RatioToElectronGas) estimate->lowModel = ElectronGasModelStopping;
    if (form == EstimateForm::RatioToLindhardScharff) estimate->lowModel = LindhardScharffModel;
    if (form == EstimateForm::RatioToShellModelAlone)
        estimate->lowModel = LindhardScharffShellModel;
    if (form == EstimateForm::RatioToProtonStopping) estimate->lowModel = ProtonScaledStopping;
    if (form == EstimateForm::PerAtomInterpolation) {
        const ElementFit* below = nullptr;
        const ElementFit* above = nullptr;
        for (const auto& f : others) {
            if (f.z < z && (!below || f.z > below->z)) below = &f;
            if (f.z > z && (!above || f.z < above->z)) above = &f;
        }
        const double f = static_cast<double>(z - below->z) / (above->z - below->z);
        const Material a = ElementAsMaterial(below->z, Element(below->z).meanExcitationEnergy);
        const Material b = ElementAsMaterial(above->z, Element(above->z).meanExcitationEnergy);
        const double wa = (1 - f) * Element(below->z).atomicWeight / Element(z).atomicWeight;
        const double wb = f * Element(above->z).atomicWeight / Element(z).atomicWeight;
        return [=, pa = below->electronic, pb = above->electronic](double t) {
            return wa * CurveStopping(a, pa, t) + wb * CurveStopping(b, pb, t);
        };
    }
    return [=](double t) { return EstimatedStopping(element, *estimate, t); };
}

}  // namespace

std::vector<ElementValidation> ElementsLeaveOneOut(const Tables& tables,
                                                   const std::vector<ElementFit>& own,
                                                   EstimateForm form) {
    std::vector<ElementValidation> out;
    for (const Material& m : MaterialCatalogue()) {
        if (!m.isElement || m.key == "amorphous_carbon") continue;
        const int z = m.composition[0].z;
        std::vector<ElementFit> others;
        bool above = false, below = false;
        for (const auto& f : own) {
            if (f.z == z) continue;
            others.push_back(f);
            above |= f.z > z;
            below |= f.z < z;
        }
        if (!(above && below)) continue;
        ElementValidation v;
        v.key = m.key;
        v.fileName = m.fileName;
        v.z = z;
        v.origin = form == EstimateForm::PerAtomInterpolation ? EstimateFormName(form)
                                                              : ElementCurveOrigin(z, others);
        v.estimated =
            DeviationsByBand(ComputeTable(m, EstimateOf(m, others, form)), tables.at(m.key));
        out.push_back(std::move(v));
    }
    return out;
}

ElementBandSummary SummariseElements(const std::vector<ElementValidation>& v, int band, bool csda) {
    ElementBandSummary s;
    std::vector<double> values;
    for (const auto& e : v) {
        const auto k = static_cast<std::size_t>(band);
        const double f = csda ? e.estimated.csda[k] : e.estimated.total[k];
        values.push_back(f);
        if (f > s.largest) s = {0, f, e.fileName};
    }
    s.median = Median(std::move(values));
    return s;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

bool WorseThanBragg(const CompoundValidation& c, int band) {
    const auto k = static_cast<std::size_t>(band);
    return c.corrected.total[k] > c.bragg.total[k] + 0.005 ||
           c.corrected.csda[k] > c.bragg.csda[k] + 0.005;
}

BandSummary Summarise(const std::vector<CompoundValidation>& v,
                      double (*figure)(const CompoundValidation&, int band), int band) {
    BandSummary s;
    std::vector<double> values;
    for (const auto& c : v) {
        const double f = figure(c, band);
        values.push_back(f);
        if (f > s.largest) s = {0, f, c.fileName};
    }
    s.median = Median(std::move(values));
    return s;
}

}  // namespace alpharange::tools
