#include "transport/histograms_csv.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "data/number_format.h"
#include "transport/run_fields.h"

namespace alpharange::transport {

std::string HistogramsCsv(const RunRecord& r) {
    const Tally& t = r.tally;
    const double per = t.ions > 0 ? 1 / static_cast<double>(t.ions) : 0;
    const std::vector<double> g = DepthEdgesGCm2(r);
    const std::optional<std::vector<double>> um = DepthEdgesUm(r);
    std::string out = "# depth profiles per ion; depth in g/cm2" +
                      std::string(um ? " and um" : "") +
                      "; the first and last rows are below 0 and at or beyond the last bin\n"
                      "depth_low_g_cm2,depth_high_g_cm2," +
                      (um ? "depth_low_um,depth_high_um," : "") +
                      "implanted,electronic_MeV,nuclear_MeV,damage_MeV,vacancies\n";
    for (std::size_t k = 0; k < t.implanted.counts.size(); ++k) {
        // row k holds the bin from edge k - 1 to edge k; the first and last are open
        const bool first = k == 0, last = k + 1 == t.implanted.counts.size();
        const auto edges = [&](const std::vector<double>& e) {
            return (first ? "" : FormatShortest(e[k - 1])) + "," +
                   (last ? "" : FormatShortest(e[k])) + ",";
        };
        out += edges(g) + (um ? edges(*um) : "") +
               FormatShortest(static_cast<double>(t.implanted.counts[k]) * per) + "," +
               FormatShortest(t.electronicDepth.sums[k].Value() * per) + "," +
               FormatShortest(t.nuclearDepth.sums[k].Value() * per) + "," +
               FormatShortest(t.damageDepth.sums[k].Value() * per) + "," +
               FormatShortest(t.vacancyDepth.sums[k].Value() * per) + "\n";
    }
    // a distribution of what leaves: its bins' edges, and each histogram's bins per ion
    const auto distribution = [&](const std::string& title, const char* unit,
                                  std::initializer_list<const CountHistogram*> columns,
                                  const char* names) {
        out += "\n# " + title + ", per ion\n" + unit + "_low," + unit + "_high," + names + "\n";
        const CountHistogram& first = **columns.begin();
        const double width = first.bins.top / first.bins.count;
        std::vector<std::vector<double>> perIon;
        for (const CountHistogram* h : columns) perIon.push_back(PerIon(*h, t.ions));
        for (std::size_t k = 0; k < perIon.front().size(); ++k) {
            const auto i = static_cast<double>(k);
            out += FormatShortest(i * width) + "," + FormatShortest((i + 1) * width);
            for (const std::vector<double>& column : perIon) out += "," + FormatShortest(column[k]);
            out += "\n";
        }
    };
    distribution("energies of the ions that leave", "energy_MeV",
                 {&t.backscatteredEnergyBins, &t.transmittedEnergyBins},
                 "backscattered,transmitted");
    distribution("angles from the normal of the ions that leave", "angle_deg",
                 {&t.backscatteredAngleBins, &t.transmittedAngleBins}, "backscattered,transmitted");
    if (r.cascadeElements) {
        distribution("energies of the sputtered atoms", "energy_MeV", {&t.sputteredEnergyBins},
                     "sputtered");
        distribution("angles from the normal of the sputtered atoms", "angle_deg",
                     {&t.sputteredAngleBins}, "sputtered");
    }
    return out;
}

}  // namespace alpharange::transport
