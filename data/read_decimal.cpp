// Typed and stored numbers, read through the one scanner.
#include "data/read_decimal.h"

#include <cmath>

#include "data/ascii_text.h"
#include "data/quoted_text.h"

namespace alpharange {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the comma stands in a number written with a decimal comma: digits (a sign before them),
// ",", a digit; none for any other text.
std::size_t DecimalCommaAt(std::string_view s) {
    std::size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    const std::size_t first = k;
    while (k < s.size() && IsDigit(s[k])) ++k;
    if (k == first || k + 1 >= s.size() || s[k] != ',' || !IsDigit(s[k + 1]))
        return std::string_view::npos;
    return k;
}

constexpr std::string_view DecimalCommaAdvice = "use a decimal point: ";

}  // namespace

std::string DecimalCommaHint(std::string_view text) {
    const std::string_view s = TrimBlanks(text);
    const std::size_t comma = DecimalCommaAt(s);
    if (comma == std::string_view::npos) return "";
    std::string pointed(s);
    pointed[comma] = '.';
    return std::string(DecimalCommaAdvice) + QuotedText(pointed);
}

std::string NumberRefusal(std::string_view error, std::string_view otherwise) {
    const bool advice = error.starts_with(DecimalCommaAdvice) || error == HexadecimalRefused;
    return std::string(advice ? error : otherwise);
}

Result<DecimalRead> ReadDecimal(std::string_view text, DecimalReadOptions options) {
    std::size_t lead = 0;
    while (lead < text.size() && IsBlank(text[lead])) ++lead;
    const std::string_view s = text.substr(lead);
    std::string_view unsigned_ = s;
    if (!unsigned_.empty() && (unsigned_.front() == '+' || unsigned_.front() == '-'))
        unsigned_.remove_prefix(1);
    // "0x1p0" would otherwise read as 0 with a unit "x1p0"; "inf" and "nan" hold no digit.
    if (unsigned_.size() >= 2 && unsigned_[0] == '0' && AsciiLower(unsigned_[1]) == 'x')
        return Error{std::string(HexadecimalRefused)};

    const Decimal d = ScanDecimal(s, options.scan);
    if (d.length == 0) return Error{std::string(NotANumber)};
    std::string_view rest = s.substr(d.length);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == ',' && DecimalCommaAt(s) == d.length)
        return Error{DecimalCommaHint(s)};
    const bool ended =
        options.end == DecimalEnd::Whole
            ? rest.empty()
            : rest.empty() || !(IsDigit(rest.front()) || rest.front() == '.' ||
                                rest.front() == ',' || rest.front() == '+' || rest.front() == '-');
    if (!ended) return Error{std::string(NotANumber)};

    double value = 0;
    const DecimalRange range = DecimalToDouble(d, s, options.scan, value);
    if (range != DecimalRange::Finite || !std::isfinite(value))
        return Error{std::string(NumberOutOfRange)};
    return DecimalRead{value, lead + d.length};
}

}  // namespace alpharange
