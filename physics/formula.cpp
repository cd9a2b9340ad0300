#include "physics/formula.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

#include "data/ascii_text.h"
#include "data/number_format.h"
#include "data/quoted_text.h"
#include "data/read_decimal.h"
#include "physics/elements.h"

namespace alpharange::physics {
namespace {

// Deeper nesting is no chemistry; the limit keeps the recursion far from the stack's end.
constexpr int kMaxNesting = 32;
// A larger count is no chemistry either; with the nesting limit every product of counts, and so
// every weight, stays a finite number.
constexpr double kMaxCount = 1e6;

constexpr std::string_view kMiddleDot = "\xC2\xB7";  // U+00B7, as in CaSO4·2H2O

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The 1-based position of the character that starts at byte pos, as a user counts characters.
std::size_t CharacterPosition(std::string_view text, std::size_t pos) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < pos; ++i) n += !IsContinuation(text[i]);
    return n;
}

// The character at byte pos as a message shows it: the whole UTF-8 character in quotes, or the
// byte's value when it is a control character or does not begin a well-formed character.
std::string ShownCharacter(std::string_view text, std::size_t pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    std::size_t length = b < 0x80                ? 1
                         : b >= 0xC2 && b < 0xE0 ? 2
                         : b >= 0xE0 && b < 0xF0 ? 3
                         : b >= 0xF0 && b < 0xF5 ? 4
                                                 : 0;
    if (pos + length > text.size()) length = 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(text[pos + i])) length = 0;
    }
    if (length == 0 || b < 0x20 || b == 0x7F) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "byte 0x%02X", b);
        return buffer;
    }
    return "'" + std::string(text.substr(pos, length)) + "'";
}

class FormulaParser {
  public:
    explicit FormulaParser(std::string_view text) : text_(text) {}

    // Atom counts by atomic number, or an error. Hydrate parts ("·2H2O", "*2H2O") follow the
    // first part, each with its own multiplier.
    bool Parse(std::map<int, double>& counts, std::string& error) {
        if (!Group(counts, error, 0)) return false;
        while (std::size_t separator = SeparatorLength()) {
            const std::size_t at = pos_;
            pos_ += separator;
            double multiplier = 1;
            if (!Count(multiplier, error)) return false;
            std::map<int, double> part;
            if (!Group(part, error, 0)) return false;
            if (part.empty()) {
                error = "no element after " + ShownCharacter(text_, at) + " at position " +
                        Position(at);
                return false;
            }
            for (const auto& [z, n] : part) counts[z] += n * multiplier;
        }
        if (pos_ < text_.size()) {
            error =
                text_[pos_] == ')' ? "unmatched ')' at position " + Position(pos_) : Unexpected();
            return false;
        }
        return true;
    }

  private:
    std::string Position(std::size_t pos) const {
        return std::to_string(CharacterPosition(text_, pos));
    }

    std::string Unexpected() const {
        std::string message =
            "unexpected " + ShownCharacter(text_, pos_) + " at position " + Position(pos_);
        if (std::islower(static_cast<unsigned char>(text_[pos_]))) {
            message += ": element symbols begin with a capital letter, as in C9H10 or NaCl";
        }
        return message;
    }

    // The length of the hydrate separator at the current position, 0 when there is none.
    std::size_t SeparatorLength() const {
        const std::string_view rest = text_.substr(pos_);
        if (rest.starts_with('*')) return 1;
        if (rest.starts_with(kMiddleDot)) return kMiddleDot.size();
        return 0;
    }

    // Elements and parenthesised groups up to the end, a ')' or a hydrate separator.
    bool Group(std::map<int, double>& counts, std::string& error, int depth) {
        while (pos_ < text_.size() && text_[pos_] != ')' && SeparatorLength() == 0) {
            std::map<int, double> part;
            const char c = text_[pos_];
            if (c == '(') {
                if (depth == kMaxNesting) {
                    error = "groups nested deeper than " + std::to_string(kMaxNesting) +
                            " at position " + Position(pos_);
                    return false;
                }
                ++pos_;
                if (!Group(part, error, depth + 1)) return false;
                if (pos_ >= text_.size()) {
                    error = "missing ')'";
                    return false;
                }
                if (text_[pos_] != ')') {
                    error = Unexpected();
                    return false;
                }
                ++pos_;
            } else if (std::isupper(static_cast<unsigned char>(c))) {
                const std::size_t start = pos_++;
                while (pos_ < text_.size() &&
                       std::islower(static_cast<unsigned char>(text_[pos_]))) {
                    ++pos_;
                }
                const std::string_view symbol = text_.substr(start, pos_ - start);
                const auto z = AtomicNumberOf(symbol);
                if (!z) {
                    error = "unknown element '" + QuotedText(symbol) + "'";
                    return false;
                }
                part[*z] = 1;
            } else {
                error = Unexpected();
                return false;
            }
            double multiplier = 1;
            if (!Count(multiplier, error)) return false;
            for (const auto& [z, n] : part) counts[z] += n * multiplier;
        }
        return true;
    }

    bool Count(double& value, std::string& error) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
            ++pos_;
        }
        if (pos_ == start) return true;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        const std::string_view digits(first, static_cast<std::size_t>(last - first));
        const Result<DecimalRead> count = ReadDecimal(digits);
        const bool wellFormed = count || count.error() != NotANumber;
        if (count) value = count->value;
        const std::string_view whole = digits.substr(0, digits.find('.'));
        const bool large = whole.find_first_not_of('0') != std::string_view::npos && wellFormed &&
                           (!count || value > kMaxCount);
        if (!count || !(value > 0) || large) {
            error = "bad count '" + QuotedText(digits) + "'";
            if (large) {
                error += ": at most " + std::to_string(static_cast<long>(kMaxCount));
            }
            return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

Result<void> AddWeightFraction(std::vector<Constituent>& composition, int z, double weight) {
    for (const Constituent& c : composition) {
        if (c.z == z) return Error{std::string(Element(z).symbol) + " is given twice"};
    }
    composition.push_back({z, weight});
    return {};
}

CompositionResult ParseFormula(std::string_view formula) {
    if (formula.empty()) return Error{"empty formula"};
    const std::string named = "formula \"" + QuotedText(formula) + "\": ";
    std::map<int, double> counts;
    FormulaParser parser(formula);
    if (std::string error; !parser.Parse(counts, error)) return Error{named + error};
    if (counts.empty()) return Error{named + "no element"};
    double mass = 0;
    for (const auto& [z, n] : counts) mass += n * Element(z).atomicWeight;
    std::vector<Constituent> composition;
    for (const auto& [z, n] : counts) {
        const double weight = n * Element(z).atomicWeight / mass;
        // Counts far apart can leave a share too small for a number (below about 1e-308).
        if (!(weight >= DBL_MIN)) {
            return Error{named + "the counts are too far apart: " + std::string(Element(z).symbol) +
                         "'s share by weight comes out as 0"};
        }
        composition.push_back({z, weight});
    }
    return composition;
}

CompositionResult ParseWeightFractions(std::string_view text) {
    std::vector<Constituent> composition;
    std::size_t start = 0;
    double sum = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = TrimBlanks(text.substr(start, end - start));
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            return Error{"weight fraction \"" + QuotedText(item) + "\": expected Symbol:fraction"};
        const std::string_view symbol = item.substr(0, colon);
        const auto z = AtomicNumberOf(symbol);
        if (!z) return Error{"unknown element '" + QuotedText(symbol) + "'"};
        std::string_view number = item.substr(colon + 1);
        const Result<DecimalRead> read = ReadDecimal(number);
        const double w = read ? read->value : 0;
        if (!read || w <= 0 || w > 1) {
            return Error{
                "weight fraction of " + std::string(symbol) + " \"" + QuotedText(number) + "\": " +
                NumberRefusal(read ? "" : read.error(), "expected a number above 0 and at most 1")};
        }
        if (const Result<void> added = AddWeightFraction(composition, *z, w); !added)
            return Error{"weight fractions: " + added.error()};
        sum += w;
        start = end + 1;
    }
    if (std::abs(sum - 1) > 1e-4) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.7g", sum);
        return Error{std::string("weight fractions add up to ") + buffer + ", not 1"};
    }
    for (Constituent& c : composition) c.weight /= sum;
    std::sort(composition.begin(), composition.end(),
              [](const Constituent& a, const Constituent& b) { return a.z < b.z; });
    return composition;
}

}  // namespace alpharange::physics
