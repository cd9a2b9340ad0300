/*
 * Builds the whole table in one string: a header naming the partials, then one row for each entry
 * of total. The edges must hold one entry more than total, and a partial no fewer than total.
 */
#include "ion_beam/spectrum_csv.h"

#include "data/csv_field.h"
#include "data/number_format.h"

namespace alpharange::ion_beam {

std::string SpectrumCsv(const Spectrum& s) {
    std::string out = "channel,energy_low_keV,energy_high_keV,total";
    for (const Partial& p : s.partials) out += "," + CsvField(p.name);
    out += "\n";
    char number[ShortestTextMax];
    const auto add = [&](double v) {
        out += ',';
        out.append(number, FormatShortestTo(v, number));
    };
    for (std::size_t c = 0; c < s.total.size(); ++c) {
        out += std::to_string(c);
        add(s.edgesKeV[c]);
        add(s.edgesKeV[c + 1]);
        add(s.total[c]);
        for (const Partial& p : s.partials) add(p.counts[c]);
        out += "\n";
    }
    return out;
}

}  // namespace alpharange::ion_beam
