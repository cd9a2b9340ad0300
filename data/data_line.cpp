// Splitting and converting the fields of a data line.
#include "data/data_line.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "data/text_decoding.h"

namespace alpharange {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when field is a decimal number in the table's form.
bool HasNumberForm(std::string_view field) {
    std::size_t i = 0;
    const std::size_t n = field.size();
    if (i < n && (field[i] == '+' || field[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(field[i])) ++i, ++digits;
    if (i < n && field[i] == '.') {
        ++i;
        while (i < n && IsDigit(field[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (field[i] == 'E' || field[i] == 'e')) {
        ++i;
        if (i < n && (field[i] == '+' || field[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && IsDigit(field[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

// The field as it may appear in a message: decoded, and cut when it is long.
std::string Quoted(std::string_view field) {
    constexpr std::size_t shown = 24;
    std::string text = DecodeText(field, shown);
    if (DecodeText(field, shown + 1).size() > text.size()) text += "...";
    return "'" + text + "'";
}

}  // namespace

bool ReadDataLine(std::string_view line, DataLineValues& values, std::string& error) {
    std::array<std::string_view, FieldsPerDataLine> fields;
    int count = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i == n) break;
        const std::size_t start = i;
        while (i < n && !IsBlank(line[i]) && line[i] != ',') ++i;
        if (count < FieldsPerDataLine) fields[count] = line.substr(start, i - start);
        ++count;
        while (i < n && IsBlank(line[i])) ++i;
        if (i < n && line[i] == ',') ++i;
    }
    if (count != FieldsPerDataLine) {
        error = "expected " + std::to_string(FieldsPerDataLine) + " numbers, found " +
                std::to_string(count);
        return false;
    }
    for (int f = 0; f < FieldsPerDataLine; ++f) {
        const std::string_view field = fields[f];
        if (field.empty()) {
            error = "field " + std::to_string(f + 1) + " is empty";
            return false;
        }
        if (!HasNumberForm(field)) {
            error = Quoted(field) + " is not a number";
            return false;
        }
        if (f == FieldsPerDataLine - 1) break;  // the seventh number is not kept
        const std::size_t skip = field.front() == '+' ? 1 : 0;
        double value = 0;
        const auto [ptr, ec] =
            std::from_chars(field.data() + skip, field.data() + field.size(), value);
        if (ec != std::errc() || ptr != field.data() + field.size() || !std::isfinite(value)) {
            error = Quoted(field) + " is out of range";
            return false;
        }
        values[f] = value;
    }
    return true;
}

}  // namespace alpharange
