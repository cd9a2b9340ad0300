// Typed text to number.
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "data/exact_decimal.h"
#include "data/number_format.h"

namespace alpharange {
namespace {

bool IsDropped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of text with the dropped blanks taken out, read one at a time.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) { Skip(); }
    char Peek() const { return i_ < text_.size() ? text_[i_] : '\0'; }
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

// The accepted characters, for the long way through std::from_chars. Kept on the stack;
// only a number longer than the buffer (hundreds of digits) moves to the heap.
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
    int accepted = 0;  // characters of the number, blanks not counted
    bool negative = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
        negative = in.Peek() == '-';
        in.Next();
        ++accepted;
    }

    // Mantissa: its digits, and the power of ten of its first non-zero one, so that a value
    // too large or too small for a double can be told apart.
    std::uint64_t mantissa = 0;
    int significant = 0;  // digits from the first non-zero one
    long long scale = 0;  // power of ten of the mantissa's last digit
    long long place = 0;  // power of ten of the first non-zero digit, plus one
    bool seenDigit = false, seenPoint = false;
    for (;; in.Next(), ++accepted) {
        const char c = in.Peek();
        if (IsDigit(c)) {
            seenDigit = true;
            if (significant > 0 || c != '0') {
                ++significant;
                if (significant <= 19) {
                    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                    if (seenPoint) --scale;
                } else if (!seenPoint) {
                    ++scale;
                }
                if (!seenPoint) ++place;
            } else if (seenPoint) {
                --scale;
                --place;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit) return 0;

    // Exponent, taken only when digits follow its letter.
    long long exponent = 0;
    if (const char c = in.Peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        Cursor look = in;
        look.Next();
        int letterAndSign = 1;
        bool expNegative = false;
        if (look.Peek() == '+' || look.Peek() == '-') {
            expNegative = look.Peek() == '-';
            look.Next();
            ++letterAndSign;
        }
        if (IsDigit(look.Peek())) {
            accepted += letterAndSign;
            for (; IsDigit(look.Peek()); look.Next(), ++accepted) {
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (look.Peek() - '0');
            }
            if (expNegative) exponent = -exponent;
        }
    }

    if (mantissa == 0) return negative ? -0.0 : 0.0;
    double value = 0;
    const long long power = scale + exponent;
    if (significant <= 19 && power >= -22 && power <= 22 &&
        ShortDecimalToDouble(mantissa, static_cast<int>(power), value)) {
        return negative ? -value : value;
    }

    // The long way: the accepted characters once more, in the form std::from_chars reads.
    NumberText number;
    Cursor again(text);
    for (int k = 0; k < accepted; ++k, again.Next()) {
        const char c = again.Peek();
        if (c == 'D' || c == 'd' || c == 'E') {
            number.Push('e');
        } else if (c != '+' || k > 0) {
            number.Push(c);
        }
    }
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero; the lookup refuses both.
        value = place + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) value = -value;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return value;
}

}  // namespace alpharange
