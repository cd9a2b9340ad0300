#include "calc/material_word.h"

#include "calc/message_text.h"
#include "data/density_line.h"
#include "data/read_decimal.h"

namespace alpharange::calc {

MaterialWord SplitMaterialDensity(const std::string& word) {
    const std::size_t at = word.rfind('@');
    if (at == std::string::npos) return {word, std::nullopt, ""};
    const Result<DecimalRead> rho = ReadDecimal(std::string_view(word).substr(at + 1));
    if (!rho && rho.error() == NotANumber) return {word, std::nullopt, ""};
    if (!rho || !(rho->value > 0)) {
        return {word, std::nullopt,
                "'" + Quoted(word) + "': " +
                    NumberRefusal(rho ? "" : rho.error(),
                                  "after '@' give the density in g/cm3, e.g. air@0.0009")};
    }
    return {word.substr(0, at), rho->value, ""};
}

Result<double> ReadDensityText(std::string_view text) {
    const Result<DecimalRead> read = ReadDecimal(text);
    if (!read || !(read->value > 0)) {
        return Error{
            NumberRefusal(read ? "" : read.error(), "give the density in g/cm3, a number above 0")};
    }
    if (std::string why = DensityRefusal(read->value); !why.empty()) return Error{std::move(why)};
    return read->value;
}

}  // namespace alpharange::calc
