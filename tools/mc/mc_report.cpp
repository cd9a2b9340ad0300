#include "tools/mc/mc_report.h"

#include <cmath>

#include "calc/quantity.h"
#include "calc/units.h"
#include "transport/run_fields.h"

namespace alpharange::tools::mc {
namespace {

std::string JsonNumber(std::optional<double> v) { return v ? Shortest(*v) : "null"; }
std::string CsvNumber(std::optional<double> v) { return v ? Shortest(*v) : ""; }
std::string TextNumber(std::optional<double> v) { return v ? FourFigures(*v) : "-"; }

using Field = transport::NamedValue;

std::string SliceText(const RunRecord& r) {
    std::string out;
    for (const transport::Slice& s : r.slices)
        out += (out.empty() ? "" : ",") + std::to_string(s.first) + "-" +
               std::to_string(s.first + s.count - 1);
    return out;
}

template <class H>
std::string JsonCounts(const H& h, double perIon) {
    std::string out = "{\"bin_width\": " + Shortest(h.bins.top / h.bins.count) + ", \"values\": [";
    for (std::size_t k = 1; k + 1 < h.counts.size(); ++k)
        out += (k > 1 ? ", " : "") + Shortest(static_cast<double>(h.counts[k]) * perIon);
    return out + "]}";
}

std::string JsonSums(const transport::SumHistogram& h, double perIon) {
    std::string out = "{\"bin_width\": " + Shortest(h.bins.top / h.bins.count) + ", \"values\": [";
    for (std::size_t k = 1; k + 1 < h.sums.size(); ++k)
        out += (k > 1 ? ", " : "") + Shortest(h.sums[k].Value() * perIon);
    return out + "]}";
}

}  // namespace

std::string Report(const RunRecord& r, OutputFormat format, const ReportExtras& extras) {
    const Statistics s = StatisticsOf(r);
    const std::vector<Field> fields = transport::ResultFields(r, s),
                             balance = transport::BalanceFields(s);
    const std::string geometry = r.infinite ? "infinite" : "stack";
    if (format == OutputFormat::Json) {
        std::string out = "{\"ions\": " + std::to_string(r.tally.ions) +
                          ", \"seed\": " + std::to_string(r.seed) + ", \"geometry\": \"" +
                          geometry + "\", \"ion_indices\": \"" + SliceText(r) +
                          "\", \"partial\": " + (r.partial ? "true" : "false");
        for (const Field& f : fields) out += ", \"" + f.name + "\": " + JsonNumber(f.value);
        out += ", \"energy_balance\": {";
        for (std::size_t k = 0; k < balance.size(); ++k)
            out += (k ? ", \"" : "\"") + balance[k].name + "\": " + JsonNumber(balance[k].value);
        out += "}, \"ions_per_second\": " + Shortest(s.ionsPerSecond);
        if (extras.withHistograms) {
            const transport::Tally& t = r.tally;
            const double per = t.ions > 0 ? 1 / static_cast<double>(t.ions) : 0;
            out += ", \"histograms\": {\"depth_unit\": \"g/cm2\", ";
            if (const auto um = transport::DepthEdgesUm(r); um && um->size() > 1)
                out += "\"depth_bin_width_um\": " + Shortest((*um)[1]) + ", ";
            out += "\"implanted\": " + JsonCounts(t.implanted, per) +
                   ", \"electronic_MeV\": " + JsonSums(t.electronicDepth, per) +
                   ", \"nuclear_MeV\": " + JsonSums(t.nuclearDepth, per) +
                   ", \"damage_MeV\": " + JsonSums(t.damageDepth, per) +
                   ", \"vacancies\": " + JsonSums(t.vacancyDepth, per) +
                   ", \"backscattered_energy_MeV\": " + JsonCounts(t.backscatteredEnergyBins, per) +
                   ", \"backscattered_angle_deg\": " + JsonCounts(t.backscatteredAngleBins, per) +
                   ", \"transmitted_energy_MeV\": " + JsonCounts(t.transmittedEnergyBins, per) +
                   ", \"transmitted_angle_deg\": " + JsonCounts(t.transmittedAngleBins, per) + "}";
        }
        return out + ", \"record\": \"" + WriteRecord(r) + "\"}\n";
    }
    if (format == OutputFormat::Csv) {
        std::string head = "ions,seed,geometry,partial",
                    row = std::to_string(r.tally.ions) + "," + std::to_string(r.seed) + "," +
                          geometry + "," + (r.partial ? "1" : "0");
        for (const Field& f : fields) {
            head += "," + f.name;
            row += "," + CsvNumber(f.value);
        }
        for (const Field& f : balance) {
            head += ",energy_balance_" + f.name;
            row += "," + CsvNumber(f.value);
        }
        head += ",ions_per_second";
        row += "," + Shortest(s.ionsPerSecond);
        return head + "\n" + row + "\n";
    }
    std::string out;
    for (const std::string& l : extras.layers) out += "layer: " + l + "\n";
    out += std::to_string(r.tally.ions) + " ions (indices " + SliceText(r) + "), seed " +
           std::to_string(r.seed) + ", geometry " + geometry +
           (r.partial ? ", PARTIAL: interrupted" : "") + "\n";
    out += "stopped " + FourFigures(s.stopped) + ", backscattered " + FourFigures(s.backscattered) +
           ", transmitted " + FourFigures(s.transmitted) + "\n";
    out += "projected depth of the stopped ions: mean " + TextNumber(s.mean) + " +- " +
           TextNumber(s.meanStderr) + " g/cm2, sigma " + TextNumber(s.sigma) + " g/cm2, skewness " +
           TextNumber(s.skewness) + ", kurtosis " + TextNumber(s.kurtosis) + "\n";
    if (r.density && s.mean)
        out += "  in length: mean " +
               FourFigures(calc::LengthOf(*s.mean, *r.density, calc::units::Micrometre)) +
               " um, sigma " +
               FourFigures(calc::LengthOf(*s.sigma, *r.density, calc::units::Micrometre)) + " um\n";
    out += "lateral sigma " + TextNumber(s.lateralSigma) + " g/cm2, mean path " +
           TextNumber(s.pathMean) + " g/cm2\n";
    out += "damage: " + FourFigures(s.vacanciesPerIon) + " NRT displacements and " +
           FourFigures(s.damageMeVPerIon * 1e3) + " keV damage energy per ion\n";
    out += "energy per ion (MeV): incident " + FourFigures(s.incident) + " = electronic " +
           FourFigures(s.electronic) + " + nuclear " + FourFigures(s.nuclear) +
           " + backscattered " + FourFigures(s.backscatteredMeV) + " + transmitted " +
           FourFigures(s.transmittedMeV) + " + left at the cut-off " + FourFigures(s.cutoff) + "\n";
    out += FourFigures(s.ionsPerSecond) + " ions/s\n";
    return out;
}

std::string HistogramsCsv(const RunRecord& r) {
    const transport::Tally& t = r.tally;
    const double per = t.ions > 0 ? 1 / static_cast<double>(t.ions) : 0;
    const std::vector<double> g = transport::DepthEdgesGCm2(r);
    const std::optional<std::vector<double>> um = transport::DepthEdgesUm(r);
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
            return (first ? "" : Shortest(e[k - 1])) + "," + (last ? "" : Shortest(e[k])) + ",";
        };
        out += edges(g) + (um ? edges(*um) : "") +
               Shortest(static_cast<double>(t.implanted.counts[k]) * per) + "," +
               Shortest(t.electronicDepth.sums[k].Value() * per) + "," +
               Shortest(t.nuclearDepth.sums[k].Value() * per) + "," +
               Shortest(t.damageDepth.sums[k].Value() * per) + "," +
               Shortest(t.vacancyDepth.sums[k].Value() * per) + "\n";
    }
    const auto leaving = [&](const char* title, const char* unit,
                             const transport::CountHistogram& back,
                             const transport::CountHistogram& through) {
        out += std::string("\n# ") + title + " of the ions that leave, per ion\n" + unit + "_low," +
               unit + "_high,backscattered,transmitted\n";
        const double bw = back.bins.top / back.bins.count;
        for (std::size_t k = 1; k + 1 < back.counts.size(); ++k) {
            const auto i = static_cast<double>(k) - 1;
            out += Shortest(i * bw) + "," + Shortest((i + 1) * bw) + "," +
                   Shortest(static_cast<double>(back.counts[k]) * per) + "," +
                   Shortest(static_cast<double>(through.counts[k]) * per) + "\n";
        }
    };
    leaving("energies", "energy_MeV", t.backscatteredEnergyBins, t.transmittedEnergyBins);
    leaving("angles from the normal", "angle_deg", t.backscatteredAngleBins,
            t.transmittedAngleBins);
    return out;
}

}  // namespace alpharange::tools::mc
