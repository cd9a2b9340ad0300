// Gauss-Legendre quadrature rules on [-1, 1].
#pragma once

#include <vector>

namespace alpharange::calc {

struct QuadratureRule {
    std::vector<double> nodes;
    std::vector<double> weights;
};

// The n-point rule (n >= 1), exact for polynomials of degree 2n - 1; nodes ascending.
const QuadratureRule& GaussLegendre(int n);

}  // namespace alpharange::calc
