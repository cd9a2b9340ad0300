// The density statement of line 4.
#include "data/density_line.h"

#include <cstdio>

#include "data/ascii_text.h"
#include "data/number_format.h"
#include "data/read_decimal.h"

namespace alpharange {
namespace {

void SkipBlanks(std::string_view& s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

bool StartsWithNoCase(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (AsciiLower(s[k]) != word[k]) return false;
    }
    return true;
}

}  // namespace

std::optional<double> ReadDensityLine(std::string_view line) {
    SkipBlanks(line);
    if (!StartsWithNoCase(line, "density")) return std::nullopt;
    line.remove_prefix(7);
    if (line.empty() || !IsBlank(line.front())) return std::nullopt;
    SkipBlanks(line);
    if (!line.empty() && line.front() == '+') return std::nullopt;
    const Result<DecimalRead> number =
        ReadDecimal(line, DecimalReadOptions{.scan = {}, .end = DecimalEnd::Unit});
    if (!number || !(number->value > 0)) return std::nullopt;
    const double value = number->value;
    line.remove_prefix(number->length);
    SkipBlanks(line);
    if (!StartsWithNoCase(line, "g/cm3")) return std::nullopt;
    return value;
}

std::string DensityLineProblem(std::string_view line) {
    if (ReadDensityLine(line)) return "";
    SkipBlanks(line);
    if (!StartsWithNoCase(line, "density")) return "";
    line.remove_prefix(7);
    if (!line.empty() && !IsBlank(line.front())) return "";  // "Densitometry ...": another word
    SkipBlanks(line);
    if (!line.empty() && line.front() == '+') return "write the density without a sign";
    // The number's word alone, so that advice shows it and not the rest of the line.
    const std::string_view word = line.substr(0, line.find_first_of(" \t"));
    const Result<DecimalRead> number =
        ReadDecimal(word, DecimalReadOptions{.scan = {}, .end = DecimalEnd::Unit});
    if (!number) return NumberRefusal(number.error(), "no number after the word Density");
    if (!(number->value > 0)) return "the density must be above 0";
    return "no unit g/cm3 after the number";
}

std::string DensityRefusal(double gPerCm3) {
    if (gPerCm3 >= MinDensity && gPerCm3 <= MaxDensity) return "";
    return "density " + FormatShown(gPerCm3) + " g/cm3: must be a number from 1e-100 to 1e100";
}

std::string DensityText(double gPerCm3) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", gPerCm3);
    std::string s = buffer;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return "Density " + s + " g/cm3";
}

}  // namespace alpharange
