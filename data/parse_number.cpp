// Typed text to number.
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "data/number_format.h"

namespace alpharange {
namespace {

bool IsDropped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of text with the dropped blanks taken out, read one at a time.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) { Skip(); }
    bool AtEnd() const { return i_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[i_]; }
    void Next() {
        ++i_;
        Skip();
    }

private:
    void Skip() {
        while (i_ < text_.size() && IsDropped(text_[i_])) ++i_;
    }
    std::string_view text_;
    std::size_t i_ = 0;
};

// Collects the accepted characters in a buffer on the stack; only a number longer than it
// (hundreds of digits) moves to the heap.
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

double ParseNumber(std::string_view text) {
    Cursor in(text);
    NumberText number;
    bool negative = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
        negative = in.Peek() == '-';
        in.Next();
    }
    if (negative) number.Push('-');

    // Mantissa. decimalExponent counts where the first significant digit stands, so that a
    // value too large or too small for a double can be told apart.
    long long firstDigitPlace = 0;  // power of ten of the first non-zero digit, plus one
    bool seenNonZero = false, seenDigit = false, seenPoint = false;
    long long integerDigits = 0, leadingFractionZeros = 0;
    for (;;) {
        const char c = in.Peek();
        if (IsDigit(c)) {
            seenDigit = true;
            if (c != '0') seenNonZero = true;
            if (!seenPoint) {
                if (seenNonZero) ++integerDigits;
            } else if (!seenNonZero) {
                ++leadingFractionZeros;
            }
            number.Push(c);
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            number.Push(c);
        } else {
            break;
        }
        in.Next();
    }
    if (!seenDigit) return 0;
    firstDigitPlace = integerDigits > 0 ? integerDigits : -leadingFractionZeros;

    // Exponent, taken only when digits follow its letter.
    long long exponent = 0;
    {
        const char c = in.Peek();
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            Cursor look = in;
            look.Next();
            bool expNegative = false;
            if (look.Peek() == '+' || look.Peek() == '-') {
                expNegative = look.Peek() == '-';
                look.Next();
            }
            if (IsDigit(look.Peek())) {
                number.Push('e');
                if (expNegative) number.Push('-');
                while (IsDigit(look.Peek())) {
                    number.Push(look.Peek());
                    if (exponent < 1'000'000'000) exponent = exponent * 10 + (look.Peek() - '0');
                    look.Next();
                }
                if (expNegative) exponent = -exponent;
            }
        }
    }

    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero; the lookup refuses both.
        const bool tooLarge = seenNonZero && firstDigitPlace + exponent > 0;
        value = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) value = -value;
    } else if (ec != std::errc()) {
        value = 0;
    }
    (void)ptr;
    return value;
}

}  // namespace alpharange
