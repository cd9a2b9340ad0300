#include "tools/mc/mc_report.h"

#include <cmath>

#include "calc/quantity.h"
#include "calc/units.h"
#include "physics/elements.h"
#include "transport/run_fields.h"

namespace alpharange::tools::mc {
namespace {

std::string JsonNumber(std::optional<double> v) { return v ? Shortest(*v) : "null"; }
std::string CsvNumber(std::optional<double> v) { return v ? Shortest(*v) : ""; }
std::string TextNumber(std::optional<double> v) { return v ? FourFigures(*v) : "-"; }

using Field = transport::NamedValue;

// A histogram as JSON: its bin width and its bins' values per ion.
template <class H>
std::string JsonBins(const H& h, std::uint64_t ions) {
    std::string out = "{\"bin_width\": " + Shortest(h.bins.top / h.bins.count) + ", \"values\": [";
    const std::vector<double> values = transport::PerIon(h, ions);
    for (std::size_t k = 0; k < values.size(); ++k)
        out += (k > 0 ? ", " : "") + Shortest(values[k]);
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
                          geometry + "\", \"ion_indices\": \"" + transport::IonIndicesText(r) +
                          "\", \"partial\": " + (r.partial ? "true" : "false");
        for (const Field& f : fields) out += ", \"" + f.name + "\": " + JsonNumber(f.value);
        out += ", \"energy_balance\": {";
        for (std::size_t k = 0; k < balance.size(); ++k)
            out += (k ? ", \"" : "\"") + balance[k].name + "\": " + JsonNumber(balance[k].value);
        out += "}, \"ions_per_second\": " + Shortest(s.ionsPerSecond);
        if (extras.withHistograms) {
            const transport::Tally& t = r.tally;
            out += ", \"histograms\": {\"depth_unit\": \"g/cm2\", ";
            if (const auto um = transport::DepthEdgesUm(r); um && um->size() > 1)
                out += "\"depth_bin_width_um\": " + Shortest((*um)[1]) + ", ";
            out +=
                "\"implanted\": " + JsonBins(t.implanted, t.ions) +
                ", \"electronic_MeV\": " + JsonBins(t.electronicDepth, t.ions) +
                ", \"nuclear_MeV\": " + JsonBins(t.nuclearDepth, t.ions) +
                ", \"damage_MeV\": " + JsonBins(t.damageDepth, t.ions) +
                ", \"vacancies\": " + JsonBins(t.vacancyDepth, t.ions) +
                ", \"backscattered_energy_MeV\": " + JsonBins(t.backscatteredEnergyBins, t.ions) +
                ", \"backscattered_angle_deg\": " + JsonBins(t.backscatteredAngleBins, t.ions) +
                ", \"transmitted_energy_MeV\": " + JsonBins(t.transmittedEnergyBins, t.ions) +
                ", \"transmitted_angle_deg\": " + JsonBins(t.transmittedAngleBins, t.ions);
            if (r.cascadeElements)
                out += ", \"sputtered_energy_MeV\": " + JsonBins(t.sputteredEnergyBins, t.ions) +
                       ", \"sputtered_angle_deg\": " + JsonBins(t.sputteredAngleBins, t.ions);
            out += "}";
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
    out += std::to_string(r.tally.ions) + " ions (indices " + transport::IonIndicesText(r) +
           "), seed " + std::to_string(r.seed) + ", geometry " + geometry +
           (r.partial ? ", PARTIAL: interrupted" : "") + "\n";
    if (r.partial && extras.asked && r.tally.ions < extras.asked->count) {
        // the ions followed are the first asked for: the rest is one run, which merges with this
        const std::uint64_t rest = extras.asked->count - r.tally.ions;
        out += "the rest: --first-ion " + std::to_string(extras.asked->first + r.tally.ions) +
               " --ions " + std::to_string(rest) + ", then alpharange-mc merge\n";
    }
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
    if (s.cascades) {
        out += "sputtering yield " + FourFigures(s.sputteringYield) + " +- " +
               FourFigures(s.sputteringYieldStderr) + " atoms per ion";
        for (std::size_t k = 0; k < s.yieldByElement.size(); ++k)
            out += (k == 0 ? " (" : ", ") + FourFigures(s.yieldByElement[k]) + " " +
                   std::string(physics::Element((*r.cascadeElements)[k]).symbol) +
                   (k + 1 == s.yieldByElement.size() ? ")" : "");
        out += ", mean energy " + TextNumber(s.sputteredMeanEv) + " eV\n";
        out += "cascades: " + FourFigures(s.cascadeVacancies) + " vacancies, " +
               FourFigures(s.interstitials) + " interstitials and " + FourFigures(s.replacements) +
               " replacements per ion; energy reflected " + FourFigures(s.reflectedEnergyShare) +
               "\n";
        out += "nuclear energy per ion (MeV): recoils' electronic " +
               FourFigures(s.recoilElectronic) + " + at rest " + FourFigures(s.recoilAtRest) +
               " + sputtered " + FourFigures(s.sputteredMeV) + " + binding " +
               FourFigures(s.bindingMeV) + " + out through the back " +
               FourFigures(s.recoilsOutMeV) + "\n";
    }
    out += "energy per ion (MeV): incident " + FourFigures(s.incident) + " = electronic " +
           FourFigures(s.electronic) + " + nuclear " + FourFigures(s.nuclear) +
           " + backscattered " + FourFigures(s.backscatteredMeV) + " + transmitted " +
           FourFigures(s.transmittedMeV) + " + left at the cut-off " + FourFigures(s.cutoff) + "\n";
    out += FourFigures(s.ionsPerSecond) + " ions/s\n";
    return out;
}

}  // namespace alpharange::tools::mc
