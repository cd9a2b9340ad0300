#include "transport/run_fields.h"

#include "calc/quantity.h"
#include "calc/units.h"
#include "physics/elements.h"

namespace alpharange::transport {

std::vector<NamedValue> ResultFields(const RunRecord& r, const Statistics& s) {
    std::vector<NamedValue> f = {
        {"stopped_fraction", s.stopped},
        {"backscattered_fraction", s.backscattered},
        {"transmitted_fraction", s.transmitted},
        {"projected_range_mean_g_cm2", s.mean},
        {"projected_range_mean_stderr_g_cm2", s.meanStderr},
        {"projected_range_sigma_g_cm2", s.sigma},
        {"projected_range_sigma_stderr_g_cm2", s.sigmaStderr},
        {"projected_range_skewness", s.skewness},
        {"projected_range_skewness_stderr", s.skewnessStderr},
        {"projected_range_kurtosis", s.kurtosis},
        {"projected_range_kurtosis_stderr", s.kurtosisStderr},
        {"lateral_sigma_g_cm2", s.lateralSigma},
        {"path_length_mean_g_cm2", s.pathMean},
    };
    if (r.density) {
        const auto um = [&](std::optional<double> g) -> std::optional<double> {
            if (!g) return std::nullopt;
            return calc::LengthOf(*g, *r.density, calc::units::Micrometre);
        };
        f.push_back({"projected_range_mean_um", um(s.mean)});
        f.push_back({"projected_range_mean_stderr_um", um(s.meanStderr)});
        f.push_back({"projected_range_sigma_um", um(s.sigma)});
        f.push_back({"lateral_sigma_um", um(s.lateralSigma)});
        f.push_back({"path_length_mean_um", um(s.pathMean)});
    }
    f.push_back({"vacancies_per_ion", s.vacanciesPerIon});
    f.push_back({"damage_energy_MeV_per_ion", s.damageMeVPerIon});
    if (s.cascades) {
        f.push_back({"sputtering_yield", s.sputteringYield});
        f.push_back({"sputtering_yield_stderr", s.sputteringYieldStderr});
        for (std::size_t k = 0; k < s.yieldByElement.size(); ++k)
            f.push_back({"sputtering_yield_" +
                             std::string(physics::Element((*r.cascadeElements)[k]).symbol),
                         s.yieldByElement[k]});
        f.push_back({"sputtered_energy_mean_eV", s.sputteredMeanEv});
        f.push_back({"reflected_energy_fraction", s.reflectedEnergyShare});
        f.push_back({"cascade_vacancies_per_ion", s.cascadeVacancies});
        f.push_back({"cascade_interstitials_per_ion", s.interstitials});
        f.push_back({"cascade_replacements_per_ion", s.replacements});
    }
    return f;
}

std::vector<NamedValue> BalanceFields(const Statistics& s) {
    std::vector<NamedValue> f = {{"incident_MeV", s.incident},
                                 {"electronic_MeV", s.electronic},
                                 {"nuclear_MeV", s.nuclear},
                                 {"backscattered_MeV", s.backscatteredMeV},
                                 {"transmitted_MeV", s.transmittedMeV},
                                 {"cutoff_MeV", s.cutoff}};
    if (s.cascades) {
        f.push_back({"recoil_electronic_MeV", s.recoilElectronic});
        f.push_back({"recoil_at_rest_MeV", s.recoilAtRest});
        f.push_back({"sputtered_MeV", s.sputteredMeV});
        f.push_back({"binding_MeV", s.bindingMeV});
        f.push_back({"recoils_out_MeV", s.recoilsOutMeV});
    }
    return f;
}

std::string IonIndicesText(const RunRecord& r) {
    if (r.slices.empty()) return "none";
    std::string out;
    for (const Slice& s : r.slices)
        out += (out.empty() ? "" : ",") + std::to_string(s.first) + "-" +
               std::to_string(s.first + s.count - 1);
    return out;
}

std::vector<double> PerIon(const CountHistogram& h, std::uint64_t ions) {
    const double per = ions > 0 ? 1 / static_cast<double>(ions) : 0;
    std::vector<double> v;
    for (std::size_t k = 1; k + 1 < h.counts.size(); ++k)
        v.push_back(static_cast<double>(h.counts[k]) * per);
    return v;
}

std::vector<double> PerIon(const SumHistogram& h, std::uint64_t ions) {
    const double per = ions > 0 ? 1 / static_cast<double>(ions) : 0;
    std::vector<double> v;
    for (std::size_t k = 1; k + 1 < h.sums.size(); ++k) v.push_back(h.sums[k].Value() * per);
    return v;
}

std::vector<double> DepthEdgesGCm2(const RunRecord& r) { return r.tally.implanted.bins.Edges(); }

std::optional<std::vector<double>> DepthEdgesUm(const RunRecord& r) {
    if (!r.density) return std::nullopt;
    std::vector<double> e = DepthEdgesGCm2(r);
    for (double& x : e) x = calc::LengthOf(x, *r.density, calc::units::Micrometre);
    return e;
}

}  // namespace alpharange::transport
