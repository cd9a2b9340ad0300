#include "tools/reference/validation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "physics/electronic_model.h"
#include "physics/material_catalogue.h"
#include "physics/mean_excitation.h"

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
        total = std::max(total, dev(computed.StoppingPower[3][i], published.StoppingPower[3][i]));
        csda = std::max(csda, dev(computed.Range[1][i], published.Range[1][i]));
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
