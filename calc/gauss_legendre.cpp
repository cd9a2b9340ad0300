#include "calc/gauss_legendre.h"

#include <cmath>
#include <map>
#include <mutex>

#include "physics/constants.h"

namespace alpharange::calc {
namespace {

struct LegendreValue {
    double p;           // P_n(x)
    double derivative;  // P_n'(x)
};

// P_n and its derivative at x (|x| < 1) by the three-term recurrence.
LegendreValue Legendre(int n, double x) {
    double previous = 1.0, current = x;
    for (int j = 2; j <= n; ++j) {
        const double next = ((2.0 * j - 1.0) * x * current - (j - 1.0) * previous) / j;
        previous = current;
        current = next;
    }
    return {current, n * (x * current - previous) / (x * x - 1.0)};
}

// The nodes are the roots of P_n, found by Newton's method from the usual cosine estimates;
// the weights follow from P_n' at each root.
QuadratureRule MakeRule(int n) {
    QuadratureRule rule;
    rule.nodes.resize(static_cast<std::size_t>(n));
    rule.weights.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        double x = std::cos(physics::Pi * (k + 0.75) / (n + 0.5));
        for (int iteration = 0; iteration < 100; ++iteration) {
            const LegendreValue v = Legendre(n, x);
            const double step = v.p / v.derivative;
            x -= step;
            if (std::abs(step) < 1e-16) break;
        }
        const double derivative = Legendre(n, x).derivative;
        const auto i = static_cast<std::size_t>(n - 1 - k);  // ascending
        rule.nodes[i] = x;
        rule.weights[i] = 2.0 / ((1.0 - x * x) * derivative * derivative);
    }
    return rule;
}

}  // namespace

const QuadratureRule& GaussLegendre(int n) {
    static std::mutex mutex;
    static std::map<int, QuadratureRule> rules;
    const std::lock_guard lock(mutex);
    auto it = rules.find(n);
    if (it == rules.end()) it = rules.emplace(n, MakeRule(n)).first;
    return it->second;
}

}  // namespace alpharange::calc
