#include "data/csv_field.h"

#include "data/text_decoding.h"

namespace alpharange {

std::string CsvField(std::string_view text) {
    const std::string valid = DecodeText(text);
    if (valid.find_first_of(",\"\r\n") == std::string::npos) return valid;
    std::string out = "\"";
    for (const char c : valid) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace alpharange
