#include "ion_beam/spectrum_csv.h"

#include "data/number_format.h"

namespace alpharange::ion_beam {
namespace {

std::string Shortest(double v) { return FormatShortest(v); }

}  // namespace

std::string CsvQuoted(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string SpectrumCsv(const Spectrum& s) {
    std::string out = "channel,energy_low_keV,energy_high_keV,total";
    for (const Partial& p : s.partials) out += "," + CsvQuoted(p.name);
    out += "\n";
    for (std::size_t c = 0; c < s.total.size(); ++c) {
        out += std::to_string(c) + "," + Shortest(s.edgesKeV[c]) + "," +
               Shortest(s.edgesKeV[c + 1]) + "," + Shortest(s.total[c]);
        for (const Partial& p : s.partials) out += "," + Shortest(p.counts[c]);
        out += "\n";
    }
    return out;
}

}  // namespace alpharange::ion_beam
