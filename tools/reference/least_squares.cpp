#include "tools/reference/least_squares.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace alpharange::tools {
namespace {

double SumOfSquares(const std::vector<double>& r) {
    if (r.empty()) return std::numeric_limits<double>::infinity();
    double s = 0;
    for (double x : r) {
        if (!std::isfinite(x)) return std::numeric_limits<double>::infinity();
        s += x * x;
    }
    return s;
}

}  // namespace

std::optional<std::vector<double>> SolveLinear(std::vector<std::vector<double>> a,
                                               std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        }
        if (!(std::abs(a[pivot][c]) > 1e-300)) return std::nullopt;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            if (f == 0) continue;
            for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = b[i] / a[i][i];
    return x;
}

namespace {

std::vector<std::vector<double>> NormalMatrix(const std::vector<std::vector<double>>& basis,
                                              const std::vector<double>& weight) {
    const std::size_t n = basis[0].size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < basis.size(); ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (basis[i][j] == 0) continue;
            for (std::size_t k = 0; k < n; ++k) a[j][k] += weight[i] * basis[i][j] * basis[i][k];
        }
    }
    return a;
}

std::vector<double> NormalRightSide(const std::vector<std::vector<double>>& basis,
                                    const std::vector<double>& target,
                                    const std::vector<double>& weight) {
    std::vector<double> b(basis[0].size(), 0.0);
    for (std::size_t i = 0; i < basis.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) b[j] += weight[i] * basis[i][j] * target[i];
    }
    return b;
}

// Eigenvalues of a symmetric matrix by cyclic Jacobi rotations.
std::vector<double> SymmetricEigenvalues(std::vector<std::vector<double>> a) {
    const std::size_t n = a.size();
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0;
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
        }
        if (off < 1e-30) break;
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                if (a[p][q] == 0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t =
                    (theta >= 0 ? 1 : -1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (std::size_t k = 0; k < n; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
            }
        }
    }
    std::vector<double> e(n);
    for (std::size_t i = 0; i < n; ++i) e[i] = a[i][i];
    return e;
}

}  // namespace

std::optional<std::vector<double>> LinearLeastSquares(const std::vector<std::vector<double>>& basis,
                                                      const std::vector<double>& target,
                                                      const std::vector<double>& weight) {
    if (basis.empty()) return std::nullopt;
    return SolveLinear(NormalMatrix(basis, weight), NormalRightSide(basis, target, weight));
}

std::optional<std::vector<double>> PenalisedLeastSquares(
    const std::vector<std::vector<double>>& basis, const std::vector<double>& target,
    const std::vector<double>& weight, const std::vector<std::vector<double>>& penalty) {
    if (basis.empty()) return std::nullopt;
    auto a = NormalMatrix(basis, weight);
    for (std::size_t j = 0; j < a.size(); ++j) {
        for (std::size_t k = 0; k < a.size(); ++k) a[j][k] += penalty[j][k];
    }
    return SolveLinear(a, NormalRightSide(basis, target, weight));
}

double ConditionNumber(const std::vector<std::vector<double>>& basis,
                       const std::vector<double>& weight) {
    if (basis.empty()) return std::numeric_limits<double>::infinity();
    const auto e = SymmetricEigenvalues(NormalMatrix(basis, weight));
    double lo = e[0], hi = e[0];
    for (double v : e) lo = std::min(lo, v), hi = std::max(hi, v);
    if (!(lo > 0)) return std::numeric_limits<double>::infinity();
    return std::sqrt(hi / lo);
}

FitResult LevenbergMarquardt(
    const std::function<std::vector<double>(const std::vector<double>&)>& residuals,
    std::vector<double> p, int maxIterations) {
    std::vector<double> r = residuals(p);
    double s = SumOfSquares(r);
    if (!std::isfinite(s)) return {p, s};
    double lambda = 1e-3;
    const std::size_t n = p.size();
    for (int it = 0; it < maxIterations; ++it) {
        const std::size_t m = r.size();
        std::vector<std::vector<double>> jac(n);
        bool usable = true;
        for (std::size_t j = 0; j < n && usable; ++j) {
            std::vector<double> q = p;
            const double h = 1e-7 * std::max(std::abs(p[j]), 1e-3);
            q[j] += h;
            std::vector<double> rq = residuals(q);
            if (rq.size() != m) {
                usable = false;
                break;
            }
            jac[j].resize(m);
            for (std::size_t i = 0; i < m; ++i) jac[j][i] = (rq[i] - r[i]) / h;
        }
        if (!usable) break;
        std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
        std::vector<double> g(n, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t i = 0; i < m; ++i) g[j] -= jac[j][i] * r[i];
            for (std::size_t k = 0; k < n; ++k) {
                for (std::size_t i = 0; i < m; ++i) a[j][k] += jac[j][i] * jac[k][i];
            }
        }
        bool improved = false;
        while (lambda < 1e12) {
            auto damped = a;
            for (std::size_t j = 0; j < n; ++j) damped[j][j] = a[j][j] * (1 + lambda) + 1e-30;
            auto step = SolveLinear(damped, g);
            if (step) {
                std::vector<double> q = p;
                for (std::size_t j = 0; j < n; ++j) q[j] += (*step)[j];
                std::vector<double> rq = residuals(q);
                const double sq = SumOfSquares(rq);
                if (sq < s) {
                    const bool tiny = s - sq < 1e-14 * s;
                    p = q, r = rq, s = sq;
                    lambda = std::max(lambda / 10, 1e-12);
                    improved = !tiny;
                    break;
                }
            }
            lambda *= 10;
        }
        if (!improved) break;
    }
    return {p, s};
}

}  // namespace alpharange::tools
