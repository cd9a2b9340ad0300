#include "transport/histograms_csv.h"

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
    const auto leaving = [&](const char* title, const char* unit, const CountHistogram& back,
                             const CountHistogram& through) {
        out += std::string("\n# ") + title + " of the ions that leave, per ion\n" + unit + "_low," +
               unit + "_high,backscattered,transmitted\n";
        const double width = back.bins.top / back.bins.count;
        const std::vector<double> backPerIon = PerIon(back, t.ions),
                                  throughPerIon = PerIon(through, t.ions);
        for (std::size_t k = 0; k < backPerIon.size(); ++k) {
            const auto i = static_cast<double>(k);
            out += FormatShortest(i * width) + "," + FormatShortest((i + 1) * width) + "," +
                   FormatShortest(backPerIon[k]) + "," + FormatShortest(throughPerIon[k]) + "\n";
        }
    };
    leaving("energies", "energy_MeV", t.backscatteredEnergyBins, t.transmittedEnergyBins);
    leaving("angles from the normal", "angle_deg", t.backscatteredAngleBins,
            t.transmittedAngleBins);
    return out;
}

}  // namespace alpharange::transport
