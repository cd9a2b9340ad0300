#include "calc/straggling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/gauss_legendre.h"
#include "calc/internal/table_caches.h"
#include "calc/message_text.h"

namespace alpharange::calc {

using internal::TableCaches;

namespace {

constexpr int kQuadraturePoints = 8;
// Each interval between rows (and correction steps) is split into this many equal parts in ln E
// before the Hermite interpolation. Over any layer of the bundled tables the variance is then
// within 4e-5 of a direct quadrature (2 parts: 5e-4, 4 parts: 6e-5); building costs 0.3 ms.
constexpr int kSubdivisions = 8;
// Below Energy(1): the steepest power law of S for which the integral from 0 is taken as finite,
// the number of halvings of the energy integrated numerically, and the rest in closed form.
constexpr double kSteepestTailPower = 0.45;
constexpr int kTailHalvings = 48;
// Nudge of an end of a piece into it, so that a correction step at the end is seen from inside.
constexpr double kInside = 1e-9;

// The integrand in ln E over a stretch where ln S = logStopping + power (u - logEnergy).
struct Integrand {
    const StragglingRate& rate;
    double logEnergy;
    double logStopping;
    double power;

    double operator()(double u) const {
        const double energy = std::exp(u);
        const double logS = logStopping + power * (u - logEnergy);
        return energy * rate.MeV2Cm2PerG(energy) * std::exp(-3.0 * logS);
    }
};

double Integrate(const Integrand& f, double a, double b) {
    const QuadratureRule& rule = GaussLegendre(kQuadraturePoints);
    const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
    double sum = 0.0;
    for (std::size_t k = 0; k < rule.nodes.size(); ++k) {
        sum += rule.weights[k] * f(middle + half * rule.nodes[k]);
    }
    return sum * half;
}

// The ln E of the correction steps strictly between a and b, ascending, with a and b around them.
std::vector<double> Cuts(const StragglingRate& rate, double a, double b) {
    std::vector<double> cuts{a};
    for (const double step : rate.CorrectionSteps()) {
        const double u = std::log(step);
        if (u > a && u < b) cuts.push_back(u);
    }
    cuts.push_back(b);
    return cuts;
}

}  // namespace

Result<Straggling> Straggling::Build(const Table& table,
                                     const std::vector<physics::Constituent>& composition) {
    if (composition.empty()) {
        return Error{"no composition for " + TableLabel(table) +
                     ": straggling needs the material's elements"};
    }
    double sum = 0.0;
    for (const auto& c : composition) {
        if (c.z < 1 || c.z > 92 || !(c.weight > 0.0) || !std::isfinite(c.weight)) {
            return Error{"bad composition for " + TableLabel(table) +
                         ": each element needs Z from 1 to 92 and a weight above 0"};
        }
        sum += c.weight;
    }
    if (std::abs(sum - 1.0) > 1e-3) {
        return Error{"bad composition for " + TableLabel(table) + ": the weights add up to " +
                     Shown(sum) + ", not 1"};
    }

    // Variances go as S^2 times integrals of 1/S^3: outside these bounds they need not be finite
    // doubles (every material's S lies between 1e-3 and 1e4 MeV cm2/g).
    for (int i = 1; i <= TableRows; ++i) {
        const double stopping = table.rows().StoppingPower[Power::Total][i];
        if (!(stopping >= 1e-50 && stopping <= 1e50)) {
            return Error{"no straggling over " + TableLabel(table) + ": its total stopping power " +
                         Shown(stopping) + " MeV cm2/g on line " + std::to_string(HeaderLines + i) +
                         " is outside 1e-50 to 1e50"};
        }
    }

    Straggling s;
    s.rate_ = StragglingRate(composition);
    const auto& logE = TableCaches::logEnergy(table);
    const auto& logS = TableCaches::logStopping(table, 3);

    double cumulative = 0.0;
    for (std::size_t i = 1; i < static_cast<std::size_t>(TableRows); ++i) {
        const double lower = logE[i], upper = logE[i + 1];
        const double power = (logS[i + 1] - logS[i]) / (upper - lower);
        const Integrand f{s.rate_, lower, logS[i], power};
        const std::vector<double> cuts = Cuts(s.rate_, lower, upper);
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            const double step = (cuts[c + 1] - cuts[c]) / kSubdivisions;
            for (int k = 0; k < kSubdivisions; ++k) {
                const double a = cuts[c] + k * step;
                const double b = k + 1 == kSubdivisions ? cuts[c + 1] : a + step;
                Interval piece;
                piece.logEnergy = a;
                piece.width = b - a;
                piece.cumulative = cumulative;
                piece.slopeLower = f(a + kInside * piece.width);
                piece.slopeUpper = f(b - kInside * piece.width);
                piece.logStopping = logS[i] + power * (a - lower);
                piece.power = power;
                cumulative += Integrate(f, a, b);
                piece.rise = cumulative - piece.cumulative;
                // Slopes of at most three times the piece's secant keep the cubic monotone (F. N.
                // Fritsch and R. E. Carlson, SIAM J. Numer. Anal. 17, 238, 1980): G never falls
                // between two energies, so no variance comes out below 0, whatever the table.
                const double steepest = 3.0 * piece.rise / piece.width;
                piece.slopeLower = std::min(piece.slopeLower, steepest);
                piece.slopeUpper = std::min(piece.slopeUpper, steepest);
                s.intervals_.push_back(piece);
                s.lowerEnds_.push_back(a);
            }
        }
    }

    if (!std::isfinite(cumulative))
        return Error{"no straggling over " + TableLabel(table) + ": its integral is not finite"};

    // Four cells per interval on average, so the search from a cell's interval rarely steps.
    const std::size_t cells = 4 * s.intervals_.size();
    s.cellsPerLog_ = static_cast<double>(cells) / (logE[TableRows] - logE[1]);
    s.cells_.resize(cells + 1);
    std::size_t k = 0;
    for (std::size_t cell = 0; cell <= cells; ++cell) {
        const double u = logE[1] + static_cast<double>(cell) / s.cellsPerLog_;
        while (k + 1 < s.lowerEnds_.size() && s.lowerEnds_[k + 1] <= u) ++k;
        s.cells_[cell] = static_cast<std::uint32_t>(k);
    }

    s.logMinEnergy_ = logE[1];
    s.logMinStopping_ = logS[1];
    s.tailPower_ = (logS[2] - logS[1]) / (logE[2] - logE[1]);
    s.tailStated_ = s.tailPower_ < kSteepestTailPower;
    s.tail_ = s.tailStated_ ? s.TailTo(logE[1]) : 0.0;
    return s;
}

double Straggling::TailTo(double logEnergy) const {
    // Below Energy(1), S = S(1) (E / E(1))^p. The integrand in ln E then goes as E^(1.5 - 3p)
    // once every element's reduced velocity is far below 1, and the stretch under the last
    // halving is that power's integral.
    if (!tailStated_) return std::numeric_limits<double>::quiet_NaN();
    const Integrand f{rate_, logMinEnergy_, logMinStopping_, tailPower_};
    const double halving = std::log(2.0);
    const double bottom = logEnergy - kTailHalvings * halving;
    double tail = f(bottom) / (1.5 - 3.0 * tailPower_);
    const std::vector<double> cuts = Cuts(rate_, bottom, logEnergy);
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const int pieces =
            std::max(1, static_cast<int>(std::ceil((cuts[c + 1] - cuts[c]) / halving)));
        const double step = (cuts[c + 1] - cuts[c]) / pieces;
        for (int k = 0; k < pieces; ++k) {
            tail += Integrate(f, cuts[c] + k * step, cuts[c] + (k + 1) * step);
        }
    }
    return tail;
}

Straggling::Point Straggling::At(double energyMeV) const {
    const double u = std::log(energyMeV);
    // The cell's interval, then on while the next one starts at or below u (below the first
    // interval, the first; above the last, the last).
    const double cell = (u - lowerEnds_.front()) * cellsPerLog_;
    std::size_t k = 0;
    if (cell > 0) {
        k = cells_[cell < static_cast<double>(cells_.size() - 1) ? static_cast<std::size_t>(cell)
                                                                 : cells_.size() - 1];
        while (k + 1 < lowerEnds_.size() && lowerEnds_[k + 1] <= u) ++k;
    }
    const Interval& piece = intervals_[k];
    const double t = (u - piece.logEnergy) / piece.width;
    // Cubic Hermite on [0, 1]: G = G0 + (G1 - G0) h01 + width (m0 h10 + m1 h11).
    const double t2 = t * t, t3 = t2 * t;
    const double h01 = 3.0 * t2 - 2.0 * t3;
    const double h10 = t3 - 2.0 * t2 + t;
    const double h11 = t3 - t2;
    Point p;
    p.interval = k;
    p.local = std::max(
        0.0, piece.rise * h01 + piece.width * (piece.slopeLower * h10 + piece.slopeUpper * h11));
    p.stopping = std::exp(piece.logStopping + piece.power * (u - piece.logEnergy));
    return p;
}

// Eq. (4) of docs/straggling.md.
double Straggling::ExitVarianceMeV2(double eInMeV, double varianceInMeV2, double eOutMeV) const {
    const Point in = At(eInMeV), out = At(eOutMeV);
    // Within one piece the two share its lower end, which then drops out exactly.
    const double between = in.interval == out.interval
                               ? in.local - out.local
                               : (intervals_[in.interval].cumulative + in.local) -
                                     (intervals_[out.interval].cumulative + out.local);
    const double ratio = out.stopping / in.stopping;
    // the integral of a rate that is never below 0: at least 0, whatever the rounding
    return ratio * ratio * varianceInMeV2 + out.stopping * out.stopping * std::max(between, 0.0);
}

// Eq. (5) of docs/straggling.md.
double Straggling::RangeVarianceG2PerCm4(double energyMeV) const {
    const double u = std::log(energyMeV);
    if (u < logMinEnergy_) return TailTo(u);
    const Point p = At(energyMeV);
    return tail_ + intervals_[p.interval].cumulative + p.local;
}

}  // namespace alpharange::calc
