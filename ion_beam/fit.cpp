#include "ion_beam/fit.h"

#include <algorithm>
#include <cmath>

namespace alpharange::ion_beam {
namespace {

using Matrix = std::vector<std::vector<double>>;

// The model's counts below which a channel's weight stops growing: a model of no counts where
// none are measured costs nothing, and where some are it is refused.
constexpr double SmallestModel = 1e-12;

double ChiSquare(const std::vector<double>& n, const std::vector<double>& y,
                 const std::vector<int>& channels) {
    double chi = 0;
    for (int c : channels) {
        const double ni = n[static_cast<std::size_t>(c)];
        const double yi = std::max(y[static_cast<std::size_t>(c)], SmallestModel);
        chi += 2 * (yi - ni + (ni > 0 ? ni * std::log(ni / yi) : 0));
    }
    return chi;
}

// Solves a x = b for a symmetric positive definite a by Cholesky's factorisation; false when a
// is not positive definite.
bool SolveSymmetric(Matrix a, std::vector<double>& x, const std::vector<double>& b) {
    const std::size_t n = b.size();
    for (std::size_t j = 0; j < n; ++j) {
        double d = a[j][j];
        for (std::size_t k = 0; k < j; ++k) d -= a[j][k] * a[j][k];
        if (!(d > 0)) return false;
        a[j][j] = std::sqrt(d);
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = a[i][j];
            for (std::size_t k = 0; k < j; ++k) s -= a[i][k] * a[j][k];
            a[i][j] = s / a[j][j];
        }
    }
    x = b;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < i; ++k) x[i] -= a[i][k] * x[k];
        x[i] /= a[i][i];
    }
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k) x[i] -= a[k][i] * x[k];
        x[i] /= a[i][i];
    }
    return true;
}

bool Invert(const Matrix& a, Matrix& inverse) {
    const std::size_t n = a.size();
    inverse.assign(n, std::vector<double>(n, 0.0));
    for (std::size_t j = 0; j < n; ++j) {
        std::vector<double> e(n, 0.0), x;
        e[j] = 1;
        if (!SolveSymmetric(a, x, e)) return false;
        for (std::size_t i = 0; i < n; ++i) inverse[i][j] = x[i];
    }
    return true;
}

}  // namespace

double PoissonResidual(double n, double y) {
    return (n - y) / std::sqrt(std::max(y, SmallestModel));
}

calc::Result<void> CheckCounts(const std::vector<double>& counts) {
    for (std::size_t c = 0; c < counts.size(); ++c) {
        const double v = counts[c];
        if (!std::isfinite(v) || v < 0 || v != std::floor(v)) {
            return calc::Error{"channel " + std::to_string(c) + ": " + CountsRule};
        }
    }
    return {};
}

calc::Result<FitResult> FitSpectrum(const std::vector<double>& measured,
                                    const std::vector<ChannelWindow>& windows,
                                    std::vector<FitParameter> parameters,
                                    const SpectrumModel& model, int maxIterations,
                                    const FitControl& control) {
    if (auto ok = CheckCounts(measured); !ok) return calc::Error{ok.error()};
    if (windows.empty()) return calc::Error{"the fit has no channel window"};
    std::vector<int> channels;
    std::vector<bool> used(measured.size(), false);
    for (const ChannelWindow& w : windows) {
        if (!(w.first >= 0 && w.first < w.last && w.last <= static_cast<int>(measured.size())))
            return calc::Error{"the window of channels " + std::to_string(w.first) + " to " +
                               std::to_string(w.last) + " is empty or outside the spectrum"};
        for (int c = w.first; c < w.last; ++c) {
            if (used[static_cast<std::size_t>(c)])
                return calc::Error{"the windows overlap at channel " + std::to_string(c)};
            used[static_cast<std::size_t>(c)] = true;
            channels.push_back(c);
        }
    }
    const std::size_t p = parameters.size();
    if (p == 0) return calc::Error{"the fit has no parameter"};
    if (channels.size() <= p)
        return calc::Error{"the windows hold " + std::to_string(channels.size()) +
                           " channels, fewer than the parameters and one more"};
    std::vector<double> x(p);
    for (std::size_t k = 0; k < p; ++k) {
        const FitParameter& f = parameters[k];
        if (!(f.value >= f.lower && f.value <= f.upper))
            return calc::Error{f.name + ": the starting value lies outside its bounds"};
        x[k] = f.value;
    }
    const auto evaluate =
        [&](const std::vector<double>& values) -> calc::Result<std::vector<double>> {
        if (control.cancel && control.cancel->load()) return calc::Error{FitCancelled};
        calc::Result<std::vector<double>> y = model(values);
        if (!y) return y;
        if (y->size() != measured.size())
            return calc::Error{"the model gives another number of channels than measured"};
        for (int c : channels) {
            const double v = (*y)[static_cast<std::size_t>(c)];
            if (!std::isfinite(v) || v < 0)
                return calc::Error{"the model's counts are not finite at channel " +
                                   std::to_string(c)};
        }
        return y;
    };
    calc::Result<std::vector<double>> y = evaluate(x);
    if (!y) return calc::Error{y.error()};
    double chi = ChiSquare(measured, *y, channels);
    double lambda = 1e-3;
    FitResult result;
    Matrix jtwj;
    std::vector<std::vector<double>> jacobian(p);
    const auto stepOf = [&](std::size_t k) {
        const FitParameter& f = parameters[k];
        return f.step > 0 ? f.step : (x[k] != 0 ? 1e-4 * std::fabs(x[k]) : 1e-6);
    };
    std::vector<double> gradient;
    // J^T W J and J^T W (n - y) at x with the weights of the model there; derivatives by central
    // differences (one-sided at a bound).
    const auto normalEquations = [&]() -> calc::Result<void> {
        for (std::size_t k = 0; k < p; ++k) {
            const double h = stepOf(k);
            std::vector<double> up = x, down = x;
            up[k] = std::min(x[k] + h, parameters[k].upper);
            down[k] = std::max(x[k] - h, parameters[k].lower);
            const calc::Result<std::vector<double>> yu = evaluate(up), yd = evaluate(down);
            if (!yu) return calc::Error{yu.error()};
            if (!yd) return calc::Error{yd.error()};
            jacobian[k].assign(channels.size(), 0.0);
            for (std::size_t i = 0; i < channels.size(); ++i) {
                const auto c = static_cast<std::size_t>(channels[i]);
                jacobian[k][i] = ((*yu)[c] - (*yd)[c]) / (up[k] - down[k]);
            }
        }
        jtwj.assign(p, std::vector<double>(p, 0.0));
        gradient.assign(p, 0.0);
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const auto c = static_cast<std::size_t>(channels[i]);
            const double w = 1 / std::max((*y)[c], SmallestModel);
            const double r = measured[c] - (*y)[c];
            for (std::size_t a = 0; a < p; ++a) {
                gradient[a] += jacobian[a][i] * w * r;
                for (std::size_t b = 0; b <= a; ++b)
                    jtwj[a][b] += jacobian[a][i] * w * jacobian[b][i];
            }
        }
        for (std::size_t a = 0; a < p; ++a)
            for (std::size_t b = 0; b < a; ++b) jtwj[b][a] = jtwj[a][b];
        return {};
    };
    bool converged = false;
    for (int iteration = 0; iteration < maxIterations && !converged; ++iteration) {
        result.iterations = iteration + 1;
        if (auto ok = normalEquations(); !ok) return calc::Error{ok.error()};
        bool improved = false;
        for (int tries = 0; tries < 20 && !improved; ++tries) {
            Matrix damped = jtwj;
            for (std::size_t a = 0; a < p; ++a) damped[a][a] *= 1 + lambda;
            std::vector<double> delta;
            if (!SolveSymmetric(damped, delta, gradient)) {
                lambda *= 10;
                continue;
            }
            std::vector<double> trial = x;
            for (std::size_t k = 0; k < p; ++k)
                trial[k] = std::clamp(x[k] + delta[k], parameters[k].lower, parameters[k].upper);
            const calc::Result<std::vector<double>> yt = evaluate(trial);
            if (!yt && control.cancel && control.cancel->load()) return calc::Error{FitCancelled};
            const double chiTrial = yt ? ChiSquare(measured, *yt, channels) : HUGE_VAL;
            if (chiTrial < chi) {
                const double gain = chi - chiTrial;
                x = trial;
                y = yt;
                chi = chiTrial;
                lambda = std::max(lambda / 10, 1e-9);
                improved = true;
                converged = gain < 1e-7 * std::max(1.0, chi);
            } else {
                lambda *= 10;
            }
        }
        if (control.progress) control.progress(result.iterations, maxIterations, chi);
        if (!improved) break;
    }
    // The covariance at the best values.
    if (auto ok = normalEquations(); !ok) return calc::Error{ok.error()};
    Matrix covariance;
    if (!Invert(jtwj, covariance))
        return calc::Error{
            "the fitted values are not determined by the windows' counts (a "
            "parameter changes nothing, or two change the same)"};
    result.values = x;
    result.covariance = covariance;
    result.uncertainties.resize(p);
    result.correlation.assign(p, std::vector<double>(p, 0.0));
    for (std::size_t a = 0; a < p; ++a) result.uncertainties[a] = std::sqrt(covariance[a][a]);
    for (std::size_t a = 0; a < p; ++a)
        for (std::size_t b = 0; b < p; ++b)
            result.correlation[a][b] =
                covariance[a][b] / (result.uncertainties[a] * result.uncertainties[b]);
    result.chiSquare = chi;
    result.channels = static_cast<int>(channels.size());
    result.reducedChiSquare = chi / static_cast<double>(channels.size() - p);
    result.model = *y;
    result.residuals.assign(measured.size(), 0.0);
    for (int c : channels) {
        const auto i = static_cast<std::size_t>(c);
        result.residuals[i] = PoissonResidual(measured[i], (*y)[i]);
    }
    return result;
}

}  // namespace alpharange::ion_beam
