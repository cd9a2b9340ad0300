#include "tools/reference/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "physics/nuclear_stopping.h"
#include "physics/range_integration.h"
#include "tools/reference/least_squares.h"

namespace alpharange::tools {

using namespace alpharange::physics;

namespace {

std::vector<double> Chebyshev(double u, int n) {
    std::vector<double> t(static_cast<std::size_t>(n));
    t[0] = 1;
    if (n > 1) t[1] = u;
    for (int k = 2; k < n; ++k) t[k] = 2 * u * t[k - 1] - t[k - 2];
    return t;
}

struct LowSeries {
    std::vector<double> c;
    double maxDeviation = 1e9;
};

// Least squares in ln S, then Lawson's reweighting towards the smallest largest deviation.
LowSeries FitLow(const std::vector<Point>& low, double t1, int n) {
    std::vector<std::vector<double>> basis;
    std::vector<double> target, weight;
    for (const auto& p : low) {
        basis.push_back(Chebyshev(LowArgument(p.t, t1), n));
        target.push_back(std::log(p.s));
        weight.push_back(1.0);
    }
    LowSeries best;
    for (int round = 0; round < 12; ++round) {
        auto c = LinearLeastSquares(basis, target, weight);
        if (!c) break;
        double largest = 0, sum = 0;
        std::vector<double> dev(low.size());
        for (std::size_t i = 0; i < low.size(); ++i) {
            dev[i] = std::abs(ChebyshevSeries(c->data(), n, LowArgument(low[i].t, t1)) - target[i]);
            largest = std::max(largest, dev[i]);
        }
        if (largest < best.maxDeviation) best = {*c, largest};
        for (std::size_t i = 0; i < low.size(); ++i) {
            weight[i] *= dev[i] + 1e-3 * largest;
            sum += weight[i];
        }
        for (double& w : weight) w *= static_cast<double>(low.size()) / sum;
    }
    // as a relative deviation of S
    best.maxDeviation = std::expm1(best.maxDeviation);
    return best;
}

std::optional<std::vector<double>> FitResidual(const Material& m, const std::vector<Point>& pts,
                                               std::size_t start, double t2, int n) {
    std::vector<std::vector<double>> basis;
    std::vector<double> target, weight;
    for (std::size_t i = start; i < pts.size(); ++i) {
        const double t = pts[i].t;
        const double l = pts[i].s / BetheFactor(m, t);
        basis.push_back(Chebyshev(ResidualArgument(t, t2), n));
        target.push_back(l - PhysicalStoppingNumber(m, t).Total());
        weight.push_back(1 / (l * l));
    }
    return LinearLeastSquares(basis, target, weight);
}

// Largest deviations of the whole curve and its score.
void Score(const Material& m, const std::vector<Point>& pts, CurveFit& fit) {
    fit.residuals = {0, 0};
    fit.score = 0;
    for (const auto& pt : pts) {
        double dev = std::abs(CurveStopping(m, fit.p, pt.t) / pt.s - 1);
        if (!std::isfinite(dev)) dev = 1e9;
        double& slot = pt.t <= fit.p.lowEnd ? fit.residuals.lowMax : fit.residuals.highMax;
        slot = std::max(slot, dev);
        // below 0.01 MeV the tolerance is three times wider
        fit.score = std::max(fit.score, pt.t < 0.01 ? dev / 3 : dev);
    }
}

std::vector<double> Energies(const std::vector<Point>& pts) {
    std::vector<double> e;
    for (const auto& p : pts) e.push_back(p.t);
    return e;
}

std::vector<double> Values(const std::vector<Point>& pts) {
    std::vector<double> e;
    for (const auto& p : pts) e.push_back(p.s);
    return e;
}

void Conditions(const Material& m, const std::vector<Point>& pts, CurveFit& fit) {
    fit.lowCondition = LowDesignCondition(Energies(pts), fit.p);
    fit.residualCondition = ResidualDesignCondition(m, Energies(pts), Values(pts), fit.p);
}

bool WithinBounds(const std::vector<double>& c, double bound) {
    for (double v : c) {
        if (!(std::abs(v) < bound)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ParameterAtBound(const ElectronicParameters& p) {
    for (int k = 0; k < p.lowTerms; ++k) {
        if (!(std::abs(p.low[k]) < LowCoefficientBound)) {
            return "low-energy coefficient " + std::to_string(k) + " = " + std::to_string(p.low[k]);
        }
    }
    for (int k = 0; k < p.residualTerms; ++k) {
        if (!(std::abs(p.residual[k]) < ResidualCoefficientBound)) {
            return "residual coefficient " + std::to_string(k) + " = " +
                   std::to_string(p.residual[k]);
        }
    }
    if (!(p.lowEnd >= LowEndMin && p.lowEnd <= LowEndMax))
        return "T1 = " + std::to_string(p.lowEnd);
    if (!(p.betheStart > p.lowEnd && p.betheStart <= BetheStartMax)) {
        return "T2 = " + std::to_string(p.betheStart);
    }
    if (p.lowTerms < 1 || p.lowTerms > MaxLowTerms) return "low-energy term count";
    if (p.residualTerms < 1 || p.residualTerms > MaxResidualTerms) return "residual term count";
    return std::nullopt;
}

double LowDesignCondition(const std::vector<double>& energies, const ElectronicParameters& p) {
    std::vector<std::vector<double>> basis;
    std::vector<double> weight;
    for (double t : energies) {
        if (t > p.lowEnd) break;
        basis.push_back(Chebyshev(LowArgument(t, p.lowEnd), p.lowTerms));
        weight.push_back(1.0);
    }
    return ConditionNumber(basis, weight);
}

double ResidualDesignCondition(const Material& m, const std::vector<double>& energies,
                               const std::vector<double>& stopping, const ElectronicParameters& p) {
    std::vector<std::vector<double>> basis;
    std::vector<double> weight;
    for (std::size_t i = 0; i < energies.size(); ++i) {
        const double t = energies[i];
        if (t < p.betheStart * (1 - 1e-9)) continue;
        const double l = stopping[i] / BetheFactor(m, t);
        basis.push_back(Chebyshev(ResidualArgument(t, p.betheStart), p.residualTerms));
        weight.push_back(1 / (l * l));
    }
    // relative to the mean weight, so the figure does not depend on the units
    double mean = 0;
    for (double w : weight) mean += w;
    mean /= static_cast<double>(std::max<std::size_t>(1, weight.size()));
    for (double& w : weight) w /= mean;
    return ConditionNumber(basis, weight);
}

CurveFit FitCurveLike(const Material& m, const std::vector<Point>& pts,
                      const ElectronicParameters& like) {
    CurveFit fit;
    std::vector<Point> low;
    std::size_t start = pts.size();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (pts[i].t <= like.lowEnd * (1 + 1e-9)) low.push_back(pts[i]);
        if (start == pts.size() && pts[i].t >= like.betheStart * (1 - 1e-9)) start = i;
    }
    if (low.size() < static_cast<std::size_t>(like.lowTerms) || start == pts.size()) return fit;
    const LowSeries series = FitLow(low, like.lowEnd, like.lowTerms);
    const auto residual = FitResidual(m, pts, start, like.betheStart, like.residualTerms);
    if (series.c.empty() || !residual) return fit;
    fit.p = like;
    fit.p.low = {};
    fit.p.residual = {};
    std::copy(series.c.begin(), series.c.end(), fit.p.low.begin());
    std::copy(residual->begin(), residual->end(), fit.p.residual.begin());
    Score(m, pts, fit);
    Conditions(m, pts, fit);
    fit.ok = true;
    return fit;
}

std::vector<Point> ElectronicPoints(const MaterialTableData& table) {
    std::vector<Point> pts;
    for (int i = 1; i <= TableRows; ++i)
        pts.push_back({table.Energy[i], table.StoppingPower[Power::Electronic][i]});
    return pts;
}

double CsdaRangeAtLowStart(const Material& m, const ElectronicParameters& p) {
    // the piece of range_integration.cpp below the first grid energy
    constexpr double kLowStep = 0.05;
    const double a = std::log(RangeEndEnergy), b = std::log(LowStart);
    const int steps = static_cast<int>(std::ceil((b - a) / kLowStep));
    double sum = 0, previous = 0;
    for (int k = 0; k <= steps; ++k) {
        const double t = std::exp(a + (b - a) * k / steps);
        const double f = t / (CurveStopping(m, p, t) + NuclearStopping(m, t));
        if (k > 0) sum += 0.5 * (b - a) / steps * (previous + f);
        previous = f;
    }
    return sum;
}

CurveFit FitCurve(const Material& m, const std::vector<Point>& pts,
                  std::optional<double> csdaAtLowStart) {
    CurveFit best;
    for (std::size_t end = 0; end < pts.size(); ++end) {
        const double t1 = pts[end].t;
        if (t1 < LowEndMin || t1 > LowEndMax) continue;
        const std::vector<Point> low(pts.begin(), pts.begin() + static_cast<long>(end) + 1);
        // the fewest low-energy terms that fit nearly as well as the most
        std::vector<LowSeries> series(MaxLowTerms + 1);
        double bestLow = 1e9;
        for (int n = 3; n <= MaxLowTerms; ++n) {
            series[n] = FitLow(low, t1, n);
            if (WithinBounds(series[n].c, LowCoefficientBound))
                bestLow = std::min(bestLow, series[n].maxDeviation);
        }
        int lowTerms = 0;
        for (int n = 3; n <= MaxLowTerms && !lowTerms; ++n) {
            if (WithinBounds(series[n].c, LowCoefficientBound) &&
                series[n].maxDeviation <= std::max(1.1 * bestLow, bestLow + 1e-4))
                lowTerms = n;
        }
        if (!lowTerms) continue;
        for (std::size_t start = end + 1; start < pts.size(); ++start) {
            const double t2 = pts[start].t;
            if (t2 > std::min(BetheStartMax, 8 * t1)) break;
            std::vector<CurveFit> byTerms;
            double bestScore = 1e9;
            for (int n = 2; n <= MaxResidualTerms; ++n) {
                const auto residual = FitResidual(m, pts, start, t2, n);
                if (!residual || !WithinBounds(*residual, ResidualCoefficientBound)) continue;
                CurveFit fit;
                fit.p.lowTerms = lowTerms;
                std::copy(series[lowTerms].c.begin(), series[lowTerms].c.end(), fit.p.low.begin());
                fit.p.lowEnd = t1;
                fit.p.betheStart = t2;
                fit.p.residualTerms = n;
                std::copy(residual->begin(), residual->end(), fit.p.residual.begin());
                Score(m, pts, fit);
                fit.ok = true;
                bestScore = std::min(bestScore, fit.score);
                byTerms.push_back(fit);
            }
            for (const auto& fit : byTerms) {
                if (fit.score <= std::max(1.1 * bestScore, bestScore + 1e-4)) {
                    if (fit.score < best.score) best = fit;
                    break;
                }
            }
        }
    }
    if (!best.ok) return best;
    Conditions(m, pts, best);
    if (csdaAtLowStart) {
        // the range grows with the exponent (less stopping below LowStart): bisection
        double lo = 0.05, hi = 2.0;
        for (int it = 0; it < 40; ++it) {
            best.p.lowSlope = 0.5 * (lo + hi);
            (CsdaRangeAtLowStart(m, best.p) < *csdaAtLowStart ? lo : hi) = best.p.lowSlope;
        }
        best.p.lowSlope = 0.5 * (lo + hi);
    }
    return best;
}

}  // namespace alpharange::tools
