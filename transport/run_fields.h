// A run's results by name, as every front end reports them: the statistics in the units their
// names say (g/cm2, and micrometres beside them where the one material's density is known), the
// energy balance per ion, and the depth bins' edges in both units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transport/run_record.h"

namespace alpharange::transport {

struct NamedValue {
    std::string name;             // e.g. "projected_range_mean_g_cm2"
    std::optional<double> value;  // none where no ion stopped
};

// The statistics, in order: fractions, the stopped ions' depth and its moments, lateral spread,
// path, their lengths in um (with a density), vacancies and damage energy per ion.
std::vector<NamedValue> ResultFields(const RunRecord& record, const Statistics& s);
// The energy balance per ion: incident_MeV, electronic_MeV, nuclear_MeV, backscattered_MeV,
// transmitted_MeV, cutoff_MeV.
std::vector<NamedValue> BalanceFields(const Statistics& s);

// The ion indices a record holds, as its slices say: "0-99999,200000-299999", or "none".
std::string IonIndicesText(const RunRecord& record);

// The bins' contents per ion (each count or sum times 1 / ions; 0 without ions), what falls
// below the first bin or beyond the last left out.
std::vector<double> PerIon(const CountHistogram& h, std::uint64_t ions);
std::vector<double> PerIon(const SumHistogram& h, std::uint64_t ions);

// The depth bins' edges (count + 1) in g/cm2, and in um when the record's density is known.
std::vector<double> DepthEdgesGCm2(const RunRecord& record);
std::optional<std::vector<double>> DepthEdgesUm(const RunRecord& record);

}  // namespace alpharange::transport
