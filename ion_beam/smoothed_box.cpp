#include "ion_beam/smoothed_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "ion_beam/portable_math.h"

namespace alpharange::ion_beam {
namespace {

double Phi(double t) { return 0.5 * Erfc(-t / std::numbers::sqrt2); }

// Taylor series of H about the centres of intervals of width 1/4. Its derivatives are known in
// closed form, H' = Phi, H'' = phi and H^(n) = (-1)^n He_(n-2) phi for n >= 2 (He the probabilists'
// Hermite polynomials), so no fit is needed; to degree 10 the remainder within 1/8 of a centre is
// below 1e-16 for |t| < 8, and the polynomial is evaluated by Estrin's scheme, which takes a few
// dependent multiplications where erfc and exp take many.
constexpr int Intervals = 64;
constexpr int Terms = 11;
constexpr double Width = 2 * HTableEnd / Intervals;

using Series = std::array<double, Terms>;

std::array<Series, Intervals> BuildTable() {
    std::array<Series, Intervals> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double c = -HTableEnd + (static_cast<double>(i) + 0.5) * Width;
        const double density = std::exp(-0.5 * c * c) / std::sqrt(2 * std::numbers::pi);
        Series& a = table[i];
        a[0] = IntegratedNormalDirect(c);
        a[1] = Phi(c);
        double he0 = 1, he1 = c, factorial = 2;  // He_(n-2), He_(n-1), n!
        for (int n = 2; n < Terms; ++n) {
            a[static_cast<std::size_t>(n)] = (n % 2 == 0 ? 1 : -1) * he0 * density / factorial;
            const double he2 = c * he1 - (n - 1) * he0;
            he0 = he1;
            he1 = he2;
            factorial *= n + 1;
        }
    }
    return table;
}

const std::array<Series, Intervals>& Table() {
    static const std::array<Series, Intervals> table = BuildTable();
    return table;
}

}  // namespace

double IntegratedNormalDirect(double t) {
    return t * Phi(t) + std::exp(-0.5 * t * t) / std::sqrt(2 * std::numbers::pi);
}

namespace {

double FromTable(const std::array<Series, Intervals>& table, double t) {
    if (!(std::fabs(t) < HTableEnd)) return IntegratedNormalDirect(t);
    const int i = std::min(Intervals - 1, static_cast<int>((t + HTableEnd) / Width));
    const Series& a = table[static_cast<std::size_t>(i)];
    const double x = t - (-HTableEnd + (i + 0.5) * Width);
    const double x2 = x * x, x4 = x2 * x2;
    return (a[0] + a[1] * x) + x2 * (a[2] + a[3] * x) +
           x4 * ((a[4] + a[5] * x) + x2 * (a[6] + a[7] * x)) +
           x4 * x4 * ((a[8] + a[9] * x) + x2 * a[10]);
}

}  // namespace

double IntegratedNormal(double t) { return FromTable(Table(), t); }

double SmoothedBoxBelow(double e, double a, double b, double s) {
    if (b - a <= 1e-9 * std::max(1.0, s)) {
        const double m = 0.5 * (a + b);
        return s > 0 ? Phi((e - m) / s) : (e >= m ? 1.0 : 0.0);
    }
    if (s <= 0) return (std::max(e - a, 0.0) - std::max(e - b, 0.0)) / (b - a);
    return s * (IntegratedNormal((e - a) / s) - IntegratedNormal((e - b) / s)) / (b - a);
}

void DepositSmoothedBox(std::vector<double>& channels, const std::vector<double>& edges,
                        double counts, double a, double b, double s) {
    const double lo = a - 6 * s, hi = b + 6 * s;
    auto first = std::upper_bound(edges.begin(), edges.end(), lo);
    if (first != edges.begin()) --first;
    auto last = std::lower_bound(edges.begin(), edges.end(), hi);
    if (last == edges.end()) --last;
    std::size_t c = static_cast<std::size_t>(first - edges.begin());
    const std::size_t end = static_cast<std::size_t>(last - edges.begin());
    if (s <= 0 || b - a <= 1e-9 * std::max(1.0, s)) {
        double below = SmoothedBoxBelow(edges[c], a, b, s);
        for (; c < end && c < channels.size(); ++c) {
            const double next = SmoothedBoxBelow(edges[c + 1], a, b, s);
            channels[c] += counts * (next - below);
            below = next;
        }
        return;
    }
    // SmoothedBoxBelow's general case, with what every channel shares taken out of the loop
    const std::array<Series, Intervals>& table = Table();
    const double inverse = 1 / s, scale = counts * s / (b - a);
    const auto below = [&](double e) {
        return FromTable(table, (e - a) * inverse) - FromTable(table, (e - b) * inverse);
    };
    double previous = below(edges[c]);
    for (; c < end && c < channels.size(); ++c) {
        const double next = below(edges[c + 1]);
        channels[c] += scale * (next - previous);
        previous = next;
    }
}

}  // namespace alpharange::ion_beam
