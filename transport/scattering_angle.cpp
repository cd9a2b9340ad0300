#include "transport/scattering_angle.h"

#include <algorithm>
#include <cmath>

#include "physics/angle_grid.h"
#include "physics/constants.h"

namespace alpharange::transport {
namespace {

// the slowest exponential of the screening function, which F follows far out
constexpr double kSlowestDecay = 0.20162;

// The impulse table spans b from 1e-6 to 200 reduced units; beyond it F is extended by its limits
// (1/b below, the slowest exponential above).
constexpr double kLnBMin = -13.815510557964274;  // ln 1e-6
constexpr double kLnBMax = 5.298317366548036;    // ln 200
constexpr int kImpulsePoints = 4000;

}  // namespace

ScatteringAngle::ScatteringAngle() {
    grid_ = physics::StoredLnAngleGrid().data();
    lnBMin_ = kLnBMin;
    lnBStep_ = (kLnBMax - kLnBMin) / (kImpulsePoints - 1);
    lnF_.resize(kImpulsePoints);
    f_.resize(kImpulsePoints);
    for (int k = 0; k < kImpulsePoints; ++k) {
        f_[static_cast<std::size_t>(k)] =
            physics::ExactImpulseNumerator(std::exp(lnBMin_ + k * lnBStep_));
        lnF_[static_cast<std::size_t>(k)] = std::log(f_[static_cast<std::size_t>(k)]);
    }
}

double ScatteringAngle::ImpulseNumerator(double b) const {
    if (!(b > 0)) return INFINITY;
    return ImpulseNumerator(b, std::log(b));
}

double ScatteringAngle::ImpulseNumerator(double b, double lnB) const {
    const double s = (lnB - lnBMin_) / lnBStep_;
    if (s <= 0) return std::exp(lnF_.front()) * std::exp(lnBMin_) / b;  // F -> 1/b
    const auto last = static_cast<double>(lnF_.size() - 1);
    if (s >= last) {
        // the slowest exponential: K1(d b) ~ e^(-d b) sqrt(pi / (2 d b))
        const double bMax = std::exp(lnBMin_ + last * lnBStep_);
        return std::exp(lnF_.back()) * std::exp(-kSlowestDecay * (b - bMax)) * std::sqrt(bMax / b);
    }
    const auto k = static_cast<std::size_t>(s);
    const double f = s - static_cast<double>(k);
    // cubic in ln b through the four nearest values of F where they exist (F changes by half a
    // per cent a step, so the cubic's error is some 1e-9), else linear in ln F
    if (k >= 1 && k + 2 < f_.size()) {
        const double p0 = f_[k - 1], p1 = f_[k], p2 = f_[k + 1], p3 = f_[k + 2];
        return p1 +
               0.5 * f *
                   (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
    }
    return std::exp(lnF_[k] + f * (lnF_[k + 1] - lnF_[k]));
}

double ScatteringAngle::ImpactParameterForNumerator(double f) const {
    // F decreases with b: bisection in ln b over a range that holds any finite f
    double lo = std::log(1e-12), hi = std::log(1e4);
    const double target = std::log(f);
    for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi);
        (std::log(ImpulseNumerator(std::exp(mid))) > target ? lo : hi) = mid;
    }
    return std::exp(0.5 * (lo + hi));
}

double ScatteringAngle::CentreOfMass(double eps, double b) const {
    // ln b once, for the impulse table and the grid alike
    const double lnB = std::log(b);
    // F falls with b, and its cubic lies within 1e-9 of F: where F at the table's next node is
    // already above the limit (with a margin of 1e-6), the impulse angle is too, and the cubic
    // is not needed to decide
    const double s = (lnB - lnBMin_) / lnBStep_;
    const bool surelyLarge =
        s >= 0 && s < static_cast<double>(f_.size() - 1) &&
        f_[static_cast<std::size_t>(s) + 1] > ImpulseAngleLimit * eps * (1 + 1e-6);
    if (!surelyLarge) {
        const double impulse = (b > 0 ? ImpulseNumerator(b, lnB) : INFINITY) / eps;
        if (impulse < ImpulseAngleLimit) return impulse;
    }
    const double lnEps = std::log(eps);
    using namespace physics;
    const double si = (lnEps - AngleGridLnEpsMin) / AngleGridStep;
    const double sj = (AngleGridCoordinate(lnEps, b, lnB) - AngleGridVMin) / AngleGridStep;
    if (si >= 0 && si < AngleGridEps - 1 && sj >= 0 && sj < AngleGridV - 1) {
        const auto i = static_cast<std::size_t>(si), j = static_cast<std::size_t>(sj);
        const double fi = si - static_cast<double>(i), fj = sj - static_cast<double>(j);
        const float* row = grid_ + i * AngleGridV + j;
        const double lower = row[0] + fj * (row[1] - row[0]);
        const double upper = row[AngleGridV] + fj * (row[AngleGridV + 1] - row[AngleGridV]);
        return std::min(physics::Pi, std::exp(lower + fi * (upper - lower)));
    }
    return physics::ScreenedIntegralAngle(eps, b);
}

}  // namespace alpharange::transport
