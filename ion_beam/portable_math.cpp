#include "ion_beam/portable_math.h"

#include <array>
#include <cmath>

namespace alpharange::ion_beam {
namespace {

constexpr double TwoOverPi = 0.6366197723675814;
constexpr double HalfPiHigh = 1.5707963267341256;    // pi/2 to 33 bits: k times it is exact
constexpr double HalfPiLow = 6.077100506506192e-11;  // pi/2 - HalfPiHigh
constexpr double TwoOverSqrtPi = 1.1283791670955126;

// The Taylor series of sin r (first = 1) or cos r (first = 0) for |r| <= pi/4, to the terms of
// r^21 and r^20, whose remainders lie below 1e-19. (n! is exact in a double up to 22!.)
double Taylor(double r, int first) {
    const double r2 = r * r;
    double p = 0;
    for (int n = first + 20; n >= first + 2; n -= 2) {
        double factorial = 1;
        for (int k = 2; k <= n; ++k) factorial *= k;
        p = ((n - first) / 2 % 2 ? -1 : 1) / factorial + r2 * p;
    }
    return first == 1 ? r + r * r2 * p : 1 + r2 * p;
}
double SinSeries(double r) { return Taylor(r, 1); }
double CosSeries(double r) { return Taylor(r, 0); }

// x = k pi/2 + r, |r| <= pi/4 (nearly).
struct Reduced {
    long long k;
    double r;
};
Reduced Reduce(double x) {
    const double k = std::nearbyint(x * TwoOverPi);
    return {static_cast<long long>(k), (x - k * HalfPiHigh) - k * HalfPiLow};
}

// exp(-x^2) without the rounding of x^2 (which would cost 3e-14 relatively at x = 11): x split
// into s, of 16 bits after the point (so that s^2 is exact), and the rest.
double ExpMinusSquare(double x) {
    const double s = std::floor(x * 65536) / 65536;
    return std::exp(-s * s) * std::exp((s - x) * (s + x));
}

// erfc by its power series for erf (all terms of one sign), 1 - 2/sqrt(pi) exp(-x^2) sum 2^n
// x^(2n+1) / (2n+1)!!, up to 1.5; and beyond by Laplace's continued fraction cut at depth, which
// converges the faster the larger x is (3000 reach 1e-17 at 1.5, 60 at 6).
double ErfcSlow(double x, int depth) {
    if (x <= 1.5) {
        double term = x, sum = x;
        for (int n = 1; n < 200 && term > 1e-18 * sum; ++n) {
            term *= 2 * x * x / (2 * n + 1);
            sum += term;
        }
        return 1 - TwoOverSqrtPi * std::exp(-x * x) * sum;
    }
    // erfc x = exp(-x^2)/sqrt(pi) / (x + (1/2)/(x + 1/(x + (3/2)/(x + ...))))
    double f = x;
    for (int k = depth; k >= 1; --k) f = x + 0.5 * k / f;
    return 0.5 * TwoOverSqrtPi * ExpMinusSquare(x) / f;
}

constexpr std::size_t Intervals = 96;  // of width 1/16 from 0 to 6
constexpr std::size_t Terms = 14;  // a polynomial of degree 13: its remainder below 1e-17 relative

// The Taylor coefficients of erfc about the middle of each interval.
struct ErfcTable {
    std::array<std::array<double, Terms>, Intervals> c{};
    ErfcTable() {
        for (std::size_t i = 0; i < Intervals; ++i) {
            const double x = (static_cast<double>(i) + 0.5) / 16;
            // erfc^(n)(x) = -2/sqrt(pi) exp(-x^2) (-1)^(n-1) H_(n-1)(x), H the Hermite polynomials
            // (H_0 = 1, H_1 = 2x, H_(m+1) = 2x H_m - 2m H_(m-1))
            const double g = TwoOverSqrtPi * std::exp(-x * x);
            double hPrev = 0, h = 1, factorial = 1;
            c[i][0] = ErfcSlow(x, 3000);
            for (std::size_t n = 1; n < Terms; ++n) {
                factorial *= static_cast<double>(n);
                c[i][n] = (n % 2 ? -1 : 1) * g * h / factorial;
                const double next = 2 * x * h - 2 * static_cast<double>(n - 1) * hPrev;
                hPrev = h;
                h = next;
            }
        }
    }
};

// sin(k pi/2 + r).
double InQuadrant(long long k, double r) {
    switch (k & 3) {
        case 0:
            return SinSeries(r);
        case 1:
            return CosSeries(r);
        case 2:
            return -SinSeries(r);
        default:
            return -CosSeries(r);
    }
}

}  // namespace

double Sine(double x) {
    const Reduced a = Reduce(x);
    return InQuadrant(a.k, a.r);
}

// cos x = sin(x + pi/2): the next quadrant
double Cosine(double x) {
    const Reduced a = Reduce(x);
    return InQuadrant(a.k + 1, a.r);
}

double Erfc(double x) {
    if (std::isnan(x)) return x;
    if (x < 0) return 2 - Erfc(-x);
    if (x >= 27) return 0;  // below the smallest double
    if (x >= static_cast<double>(Intervals) / 16) return ErfcSlow(x, 60);
    static const ErfcTable table;
    const auto i = static_cast<std::size_t>(x * 16);
    const double h = x - (static_cast<double>(i) + 0.5) / 16;
    const std::array<double, Terms>& c = table.c[i];
    double p = c[Terms - 1];
    for (std::size_t n = Terms - 1; n-- > 0;) p = c[n] + h * p;
    return p;
}

}  // namespace alpharange::ion_beam
