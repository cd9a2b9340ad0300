// Splitting and converting the fields of a data line.
#include "data/data_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "data/exact_decimal.h"
#include "data/text_decoding.h"

namespace alpharange {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class FieldForm { Number, NotANumber, OutOfRange };

// Reads field, a decimal number in the table's form, into value (when convert is set).
FieldForm ReadField(std::string_view field, bool convert, double& value) {
    std::size_t i = 0;
    const std::size_t n = field.size();
    bool negative = false;
    if (i < n && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    std::uint64_t mantissa = 0;
    int significant = 0, digits = 0, scale = 0;
    const auto digit = [&](bool fraction) {
        const int d = field[i] - '0';
        ++digits;
        if (mantissa != 0 || d != 0) {
            if (significant < 19) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
                if (fraction) --scale;
            } else if (!fraction) {
                ++scale;
            }
            ++significant;
        } else if (fraction) {
            --scale;
        }
        ++i;
    };
    while (i < n && IsDigit(field[i])) digit(false);
    if (i < n && field[i] == '.') {
        ++i;
        while (i < n && IsDigit(field[i])) digit(true);
    }
    if (digits == 0) return FieldForm::NotANumber;
    int exponent = 0;
    if (i < n && (field[i] == 'E' || field[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (field[i] == '+' || field[i] == '-')) expNegative = field[i++] == '-';
        const std::size_t expStart = i;
        while (i < n && IsDigit(field[i])) {
            if (exponent < 100000) exponent = exponent * 10 + (field[i] - '0');
            ++i;
        }
        if (i == expStart) return FieldForm::NotANumber;
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return FieldForm::NotANumber;
    if (!convert) return FieldForm::Number;

    const int power = scale + exponent;
    if (mantissa == 0) {
        value = negative ? -0.0 : 0.0;
        return FieldForm::Number;
    }
    if (significant <= 19 && ShortDecimalToDouble(mantissa, power, value)) {
        if (negative) value = -value;
        return FieldForm::Number;
    }
    const std::size_t skip = field.front() == '+' ? 1 : 0;
    const auto [ptr, ec] = std::from_chars(field.data() + skip, field.data() + n, value);
    if (ec != std::errc() || ptr != field.data() + n || !std::isfinite(value)) {
        return FieldForm::OutOfRange;
    }
    return FieldForm::Number;
}

// Decoded text with every control character (C0, DEL, C1), which a message box cannot show,
// replaced by U+FFFD.
std::string Showable(const std::string& text) {
    static constexpr char replacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += replacement;
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += replacement;  // U+0080 to U+009F
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The field as it may appear in a message: decoded, cut when it is long, and showable.
std::string Quoted(std::string_view field) {
    constexpr std::size_t shown = 24;
    std::string text = DecodeText(field, shown);
    const bool cut = DecodeText(field, shown + 1).size() > text.size();
    text = Showable(text);
    if (cut) text += "...";
    return "'" + text + "'";
}

// The usual line in one pass: seven short numbers, each converted as it is scanned. False
// on anything else (also on a line that is good but unusual); the careful reading below
// then decides, and words the message.
bool ReadUsualDataLine(std::string_view line, DataLineValues& values) {
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int f = 0; f < FieldsPerDataLine; ++f) {
        while (p != end && IsBlank(*p)) ++p;
        if (p == end) return false;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        std::uint64_t mantissa = 0;
        int digits = 0, scale = 0;
        while (p != end && IsDigit(*p))
            mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0'), ++digits;
        if (p != end && *p == '.') {
            ++p;
            while (p != end && IsDigit(*p)) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
                ++digits;
                --scale;
            }
        }
        if (digits == 0 || digits > 15) return false;
        if (p != end && (*p == 'E' || *p == 'e')) {
            ++p;
            bool expNegative = false;
            if (p != end && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
            int exponent = 0, expDigits = 0;
            while (p != end && IsDigit(*p) && expDigits < 4)
                exponent = exponent * 10 + (*p++ - '0'), ++expDigits;
            if (expDigits == 0 || expDigits == 4) return false;
            scale += expNegative ? -exponent : exponent;
        }
        if (p != end && !IsBlank(*p) && *p != ',') return false;
        while (p != end && IsBlank(*p)) ++p;
        if (p != end && *p == ',') ++p;
        double v = 0;
        if (!ShortDecimalToDouble(mantissa, scale, v)) return false;
        if (f < FieldsPerDataLine - 1) values[f] = negative ? -v : v;
    }
    while (p != end && IsBlank(*p)) ++p;
    return p == end;
}

}  // namespace

bool ReadDataLine(std::string_view line, DataLineValues& values, std::string& error) {
    if (ReadUsualDataLine(line, values)) return true;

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
        const bool keep = f < FieldsPerDataLine - 1;  // the seventh number is not kept
        double value = 0;
        const FieldForm form = ReadField(field, keep, value);
        if (form == FieldForm::NotANumber) {
            error = Quoted(field) + " is not a number";
            return false;
        }
        if (form == FieldForm::OutOfRange) {
            error = Quoted(field) + " is out of range";
            return false;
        }
        if (!keep) break;
        values[f] = value;
    }
    return true;
}

}  // namespace alpharange
