// Splitting and converting the fields of a data line.
#include "data/data_line.h"

#include "data/ascii_text.h"
#include "data/scan_decimal.h"
#include "data/text_decoding.h"

namespace alpharange {
namespace {

enum class FieldForm { Number, NotANumber, OutOfRange };

constexpr DecimalOptions FieldOptions{};  // E/e exponents only; a field holds no blanks

// The place of a number's last printed digit, kept within what an int holds (a number that far out
// is refused as out of range anyway).
int LastDigit(const Decimal& d) {
    return static_cast<int>(d.power < -100000 ? -100000 : d.power > 100000 ? 100000 : d.power);
}

// Reads field, a decimal number in the table's form, into value (when convert is set) and the
// place of its last digit into digit.
FieldForm ReadField(std::string_view field, bool convert, double& value, int& digit) {
    const Decimal d = ScanDecimal(field, FieldOptions);
    if (d.length == 0 || d.length != field.size()) return FieldForm::NotANumber;
    digit = LastDigit(d);
    if (!convert) return FieldForm::Number;
    return DecimalToDouble(d, field, FieldOptions, value) == DecimalRange::Finite
               ? FieldForm::Number
               : FieldForm::OutOfRange;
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

// The usual line in one pass: seven numbers, each converted as it is scanned. False on
// anything else; the careful reading below then decides, and words the message.
bool ReadUsualDataLine(std::string_view line, DataLineValues& values, DataLineDigits& digits) {
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int f = 0; f < FieldsPerDataLine; ++f) {
        while (p != end && IsBlank(*p)) ++p;
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        const Decimal d = ScanDecimal(rest, FieldOptions);
        if (d.length == 0) return false;
        p += d.length;
        if (p != end && !IsBlank(*p) && *p != ',') return false;
        if (f < FieldsPerDataLine - 1) {
            if (DecimalToDouble(d, rest, FieldOptions, values[static_cast<std::size_t>(f)]) !=
                DecimalRange::Finite) {
                return false;
            }
            digits[static_cast<std::size_t>(f)] = LastDigit(d);
        }
        while (p != end && IsBlank(*p)) ++p;
        if (p != end && *p == ',') ++p;
    }
    while (p != end && IsBlank(*p)) ++p;
    return p == end;
}

}  // namespace

Result<void> ReadDataLine(std::string_view line, DataLineValues& values) {
    DataLineDigits digits;
    return ReadDataLine(line, values, digits);
}

Result<void> ReadDataLine(std::string_view line, DataLineValues& values, DataLineDigits& digits) {
    if (ReadUsualDataLine(line, values, digits)) return {};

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
        return Error{"expected " + std::to_string(FieldsPerDataLine) + " numbers, found " +
                     std::to_string(count)};
    }
    for (int f = 0; f < FieldsPerDataLine; ++f) {
        const std::string_view field = fields[f];
        if (field.empty()) {
            return Error{"field " + std::to_string(f + 1) + " is empty"};
        }
        const bool keep = f < FieldsPerDataLine - 1;  // the seventh number is not kept
        double value = 0;
        int digit = 0;
        const FieldForm form = ReadField(field, keep, value, digit);
        if (form == FieldForm::NotANumber) {
            return Error{Quoted(field) + " is not a number"};
        }
        if (form == FieldForm::OutOfRange) {
            return Error{Quoted(field) + " is out of range"};
        }
        if (!keep) break;
        values[f] = value;
        digits[f] = digit;
    }
    return {};
}

LastField LastFieldOf(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (IsBlank(line[end - 1]) || line[end - 1] == ',')) --end;
    std::size_t begin = end;
    while (begin > 0 && !IsBlank(line[begin - 1]) && line[begin - 1] != ',') --begin;
    return {line.substr(begin, end - begin), end < line.size()};
}

}  // namespace alpharange
