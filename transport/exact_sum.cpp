#include "transport/exact_sum.h"

#include <cmath>
#include <cstdio>

namespace alpharange::transport {
namespace {

constexpr int kOffset = 1152;  // the bit weight of limb 0 is 2^-kOffset, below the least denormal

}  // namespace

void ExactSum::Add(double v) {
    if (!std::isfinite(v) || v == 0) return;
    int e = 0;
    const double m = std::frexp(v, &e);  // v = m 2^e, 0.5 <= |m| < 1
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(m, 53));  // exact
    const int bit = e - 53 + kOffset;                                    // >= 0 for any double
    const int limb = bit / 32, shift = bit % 32;
    const bool negative = mantissa < 0;
    const std::uint64_t magnitude = static_cast<std::uint64_t>(negative ? -mantissa : mantissa);
    // magnitude << shift spans at most 85 bits: three limbs
    const std::uint64_t low = (magnitude << shift) & 0xffffffffu;
    const std::uint64_t midValue = (magnitude >> (32 - shift)) & 0xffffffffu;
    const std::uint64_t high = shift == 0 ? 0 : (magnitude >> (64 - shift));
    const std::int64_t sign = negative ? -1 : 1;
    limbs_[static_cast<std::size_t>(limb)] += sign * static_cast<std::int64_t>(low);
    limbs_[static_cast<std::size_t>(limb + 1)] += sign * static_cast<std::int64_t>(midValue);
    if (limb + 2 < kLimbs)
        limbs_[static_cast<std::size_t>(limb + 2)] += sign * static_cast<std::int64_t>(high);
    if (++pending_ >= (1u << 28)) Normalise();
}

void ExactSum::Normalise() const {
    for (int i = 0; i + 1 < kLimbs; ++i) {
        const std::int64_t carry = limbs_[static_cast<std::size_t>(i)] >> 32;  // floor division
        limbs_[static_cast<std::size_t>(i)] -= carry * (std::int64_t{1} << 32);
        limbs_[static_cast<std::size_t>(i + 1)] += carry;
    }
    pending_ = 0;
}

void ExactSum::Merge(const ExactSum& other) {
    Normalise();
    other.Normalise();
    for (int i = 0; i < kLimbs; ++i)
        limbs_[static_cast<std::size_t>(i)] += other.limbs_[static_cast<std::size_t>(i)];
    Normalise();
}

bool ExactSum::operator==(const ExactSum& other) const {
    Normalise();
    other.Normalise();
    return limbs_ == other.limbs_;
}

double ExactSum::Value() const {
    Normalise();
    // the top limb carries the sign; every other limb lies in [0, 2^32)
    std::array<std::int64_t, kLimbs> l = limbs_;
    const bool negative = l[kLimbs - 1] < 0;
    if (negative) {
        // two's complement across the limbs
        std::int64_t carry = 1;
        for (int i = 0; i < kLimbs; ++i) {
            std::int64_t v = (~l[static_cast<std::size_t>(i)] & 0xffffffff) + carry;
            carry = v >> 32;
            l[static_cast<std::size_t>(i)] = v & 0xffffffff;
        }
    }
    int top = kLimbs - 1;
    while (top >= 0 && l[static_cast<std::size_t>(top)] == 0) --top;
    if (top < 0) return 0.0;
    // the top three limbs (up to 96 bits) hold more than a double's 53; rounded once in long double
    long double sum = 0;
    for (int i = top; i >= 0 && i >= top - 2; --i)
        sum +=
            std::ldexp(static_cast<long double>(l[static_cast<std::size_t>(i)]), 32 * i - kOffset);
    const double v = static_cast<double>(sum);
    return negative ? -v : v;
}

std::string ExactSum::Serialise() const {
    Normalise();
    std::string out;
    char buffer[40];
    // from the top limb down, leading zero limbs left out; limbs below the top are 8 digits
    int top = kLimbs - 1;
    while (top > 0 && limbs_[static_cast<std::size_t>(top)] == 0) --top;
    for (int i = top; i >= 0; --i) {
        const std::int64_t v = limbs_[static_cast<std::size_t>(i)];
        if (i == top) {
            std::snprintf(buffer, sizeof buffer, "%d:%s%llx", top, v < 0 ? "-" : "",
                          static_cast<unsigned long long>(v < 0 ? -v : v));
        } else {
            std::snprintf(buffer, sizeof buffer, ".%08llx", static_cast<unsigned long long>(v));
        }
        out += buffer;
    }
    return out;
}

bool ExactSum::Deserialise(std::string_view text) {
    std::array<std::int64_t, kLimbs> l{};
    std::size_t pos = 0;
    int top = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && top < 1000)
        top = top * 10 + (text[pos++] - '0');
    if (pos == 0 || top >= kLimbs || pos >= text.size() || text[pos++] != ':') return false;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    const auto hexDigits = [&](std::size_t maxDigits, std::int64_t& value) {
        std::size_t n = 0;
        value = 0;
        while (pos < text.size() && n < maxDigits) {
            const char c = text[pos];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) break;
            value = value * 16 + d;
            ++pos;
            ++n;
        }
        return n;
    };
    std::int64_t v = 0;
    if (hexDigits(15, v) == 0) return false;
    l[static_cast<std::size_t>(top)] = negative ? -v : v;
    for (int i = top - 1; i >= 0; --i) {
        if (pos >= text.size() || text[pos++] != '.') return false;
        if (hexDigits(8, v) != 8) return false;
        l[static_cast<std::size_t>(i)] = v;
    }
    if (pos != text.size()) return false;
    limbs_ = l;
    pending_ = 0;
    return true;
}

}  // namespace alpharange::transport
