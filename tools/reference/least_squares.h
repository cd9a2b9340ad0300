// Small dense least-squares solvers for the parameter fit: linear weighted least squares and
// Levenberg-Marquardt with a forward-difference Jacobian.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace alpharange::tools {

// Solves the square system a x = b by Gaussian elimination with partial pivoting.
std::optional<std::vector<double>> SolveLinear(std::vector<std::vector<double>> a,
                                               std::vector<double> b);

// Minimises sum_i (sum_k basis[i][k] x_k - target_i)^2 weight_i.
std::optional<std::vector<double>> LinearLeastSquares(const std::vector<std::vector<double>>& basis,
                                                      const std::vector<double>& target,
                                                      const std::vector<double>& weight);

// The same plus the quadratic penalty x^T penalty x (a ridge or smoothness term).
std::optional<std::vector<double>> PenalisedLeastSquares(
    const std::vector<std::vector<double>>& basis, const std::vector<double>& target,
    const std::vector<double>& weight, const std::vector<std::vector<double>>& penalty);

// The condition number of the weighted design matrix (rows basis[i] sqrt(weight[i])): the square
// root of the ratio of the largest to the smallest eigenvalue of its normal matrix; infinity when
// the design is singular.
double ConditionNumber(const std::vector<std::vector<double>>& basis,
                       const std::vector<double>& weight);

// Minimises the sum of squares of residuals(p) from p0. residuals may return an empty vector for
// a p it cannot evaluate. Gives the best p found and its sum of squares.
struct FitResult {
    std::vector<double> p;
    double sumOfSquares;
};
FitResult LevenbergMarquardt(
    const std::function<std::vector<double>(const std::vector<double>&)>& residuals,
    std::vector<double> p0, int maxIterations = 300);

}  // namespace alpharange::tools
