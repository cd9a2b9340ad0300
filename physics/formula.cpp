#include "physics/formula.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "physics/elements.h"

namespace alpharange::physics {
namespace {

class FormulaParser {
  public:
    explicit FormulaParser(std::string_view text) : text_(text) {}

    // Atom counts by atomic number, or an error.
    bool Parse(std::map<int, double>& counts, std::string& error) {
        if (!Group(counts, error, 0)) return false;
        if (pos_ != text_.size()) {
            error = "unexpected '" + std::string(1, text_[pos_]) + "' at position " +
                    std::to_string(pos_ + 1);
            return false;
        }
        return true;
    }

  private:
    bool Group(std::map<int, double>& counts, std::string& error, int depth) {
        while (pos_ < text_.size() && text_[pos_] != ')') {
            std::map<int, double> part;
            const char c = text_[pos_];
            if (c == '(') {
                ++pos_;
                if (!Group(part, error, depth + 1)) return false;
                if (pos_ >= text_.size() || text_[pos_] != ')') {
                    error = "missing ')'";
                    return false;
                }
                ++pos_;
            } else if (std::isupper(static_cast<unsigned char>(c))) {
                std::string symbol(1, c);
                ++pos_;
                while (pos_ < text_.size() &&
                       std::islower(static_cast<unsigned char>(text_[pos_]))) {
                    symbol += text_[pos_++];
                }
                const auto z = AtomicNumberOf(symbol);
                if (!z) {
                    error = "unknown element '" + symbol + "'";
                    return false;
                }
                part[*z] = 1;
            } else {
                error = "unexpected '" + std::string(1, c) + "' at position " +
                        std::to_string(pos_ + 1);
                return false;
            }
            double multiplier = 1;
            if (!Count(multiplier, error)) return false;
            for (const auto& [z, n] : part) counts[z] += n * multiplier;
        }
        if (depth == 0 && pos_ < text_.size()) {
            error = "unmatched ')' at position " + std::to_string(pos_ + 1);
            return false;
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
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr != last || !(value > 0) || !std::isfinite(value)) {
            error = "bad count '" + std::string(first, last) + "'";
            return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

CompositionResult ParseFormula(std::string_view formula) {
    CompositionResult r;
    if (formula.empty()) {
        r.error = "empty formula";
        return r;
    }
    std::map<int, double> counts;
    FormulaParser parser(formula);
    if (!parser.Parse(counts, r.error)) {
        r.error = "formula \"" + std::string(formula) + "\": " + r.error;
        return r;
    }
    if (counts.empty()) {
        r.error = "formula \"" + std::string(formula) + "\": no element";
        return r;
    }
    double mass = 0;
    for (const auto& [z, n] : counts) mass += n * Element(z).atomicWeight;
    for (const auto& [z, n] : counts)
        r.composition.push_back({z, n * Element(z).atomicWeight / mass});
    return r;
}

CompositionResult ParseWeightFractions(std::string_view text) {
    CompositionResult r;
    std::map<int, double> byZ;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(start, end - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            r.error = "weight fraction \"" + std::string(item) + "\": expected Symbol:fraction";
            return r;
        }
        const std::string symbol(item.substr(0, colon));
        const auto z = AtomicNumberOf(symbol);
        if (!z) {
            r.error = "unknown element '" + symbol + "'";
            return r;
        }
        std::string_view number = item.substr(colon + 1);
        double w = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), w);
        if (ec != std::errc() || ptr != number.data() + number.size() || number.empty() ||
            !std::isfinite(w) || w <= 0 || w > 1) {
            r.error = "weight fraction of " + symbol + " \"" + std::string(number) +
                      "\": expected a number above 0 and at most 1";
            return r;
        }
        byZ[*z] += w;
        start = end + 1;
    }
    double sum = 0;
    for (const auto& [z, w] : byZ) sum += w;
    if (std::abs(sum - 1) > 1e-4) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.7g", sum);
        r.error = std::string("weight fractions add up to ") + buffer + ", not 1";
        return r;
    }
    for (const auto& [z, w] : byZ) r.composition.push_back({z, w / sum});
    return r;
}

}  // namespace alpharange::physics
