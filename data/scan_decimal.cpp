// The general decimal scanner and the long conversion through std::from_chars.
#include "data/scan_decimal.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "data/number_format.h"

namespace alpharange {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDropped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The characters of text, read one at a time, the blanks skipped when they are dropped.
template <bool DropBlanks>
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) { Skip(); }
    char Peek() const { return i_ < text_.size() ? text_[i_] : '\0'; }
    void Next() {
        ++i_;
        Skip();
    }
    std::size_t Position() const { return i_; }

  private:
    void Skip() {
        if constexpr (DropBlanks) {
            while (i_ < text_.size() && IsDropped(text_[i_])) ++i_;
        }
    }
    std::string_view text_;
    std::size_t i_ = 0;
};

bool IsExponentLetter(char c, DecimalOptions options) {
    return c == 'E' || c == 'e' || (options.dExponent && (c == 'D' || c == 'd'));
}

template <bool DropBlanks>
Decimal Scan(std::string_view text, DecimalOptions options) {
    Decimal d;
    Cursor<DropBlanks> in(text);
    if (in.Peek() == '+' || in.Peek() == '-') {
        d.negative = in.Peek() == '-';
        in.Next();
    }
    long long scale = 0;  // power of ten of the mantissa's last digit
    bool seenDigit = false, seenPoint = false;
    std::size_t end = 0;  // just after the last character of the number so far
    for (;; in.Next()) {
        const char c = in.Peek();
        if (IsDigit(c)) {
            seenDigit = true;
            if (d.significant > 0 || c != '0') {
                ++d.significant;
                if (d.significant <= 19) {
                    d.mantissa = d.mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                    if (seenPoint) --scale;
                } else if (!seenPoint) {
                    ++scale;
                }
            } else if (seenPoint) {
                --scale;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        end = in.Position() + 1;
    }
    if (!seenDigit) return Decimal{};

    // The exponent, taken only when digits follow its letter (and its sign).
    long long exponent = 0;
    if (IsExponentLetter(in.Peek(), options)) {
        Cursor<DropBlanks> look = in;
        look.Next();
        bool expNegative = false;
        if (look.Peek() == '+' || look.Peek() == '-') {
            expNegative = look.Peek() == '-';
            look.Next();
        }
        if (IsDigit(look.Peek())) {
            for (; IsDigit(look.Peek()); look.Next()) {
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (look.Peek() - '0');
                end = look.Position() + 1;
            }
            if (expNegative) exponent = -exponent;
        }
    }
    d.length = end;
    d.power = scale + exponent;
    return d;
}

// The number's characters in the form std::from_chars reads, on the stack; only a number longer
// than the buffer (hundreds of digits) moves to the heap.
class NumberText {
  public:
    void Push(char c) {
        if (size_ < small_.size()) {
            small_[size_] = c;
        } else {
            if (size_ == small_.size()) large_.assign(small_.data(), size_);
            large_.push_back(c);
        }
        ++size_;
    }
    const char* data() const { return size_ <= small_.size() ? small_.data() : large_.data(); }
    std::size_t size() const { return size_; }

  private:
    std::array<char, 128> small_;
    std::size_t size_ = 0;
    std::string large_;
};

}  // namespace

Decimal ScanDecimalGeneral(std::string_view text, DecimalOptions options) {
    return options.dropBlanks ? Scan<true>(text, options) : Scan<false>(text, options);
}

DecimalRange LongDecimalToDouble(const Decimal& d, std::string_view text, DecimalOptions options,
                                 double& value) {
    NumberText number;
    bool first = true;
    for (const char c : text.substr(0, d.length)) {
        if (options.dropBlanks && IsDropped(c)) continue;
        if (IsExponentLetter(c, options)) {
            number.Push('e');
        } else if (c != '+' || !first) {  // from_chars takes no leading "+"
            number.Push(c);
        }
        first = false;
    }
    const auto result = ReadDouble(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // The power of ten of the first significant digit, plus one, tells which end it left.
        const long long place = d.power + (d.significant < 19 ? d.significant : 19);
        const bool overflow = place > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        if (d.negative) value = -value;
        return overflow ? DecimalRange::Overflow : DecimalRange::Underflow;
    }
    if (result.ec != std::errc()) value = 0;  // not reached: the scanner took a number
    return DecimalRange::Finite;
}

}  // namespace alpharange
