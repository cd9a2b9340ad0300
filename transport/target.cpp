#include "transport/target.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/columns.h"
#include "physics/angle_grid.h"
#include "physics/constants.h"
#include "physics/elements.h"
#include "physics/nuclear_stopping.h"

namespace alpharange::transport {
namespace {

// integral_0^bMax sin^2(theta / 2) d(b^2), by Simpson's rule over ln b (the integrand 2 b^2
// sin^2(theta / 2) is smooth there) over 20 units of ln b, or down to where eps b is e^-12, the
// stored angles' end; below, the angle is pi to within 1e-5 and the rest is b^2.
// The integral of Eq. (4) of docs/transport.md.
double ExplicitIntegral(const ScatteringAngle& angles, double eps, double bMax) {
    constexpr int n = 200;
    const double lnTop = std::log(bMax);
    const double span = std::min(20.0, lnTop + std::log(eps) - physics::AngleGridVMin);
    if (!(span > 0)) return bMax * bMax;
    const double h = span / n;
    double sum = 0;
    for (int k = 0; k <= n; ++k) {
        const double b = std::exp(lnTop - span + k * h);
        const double s = std::sin(0.5 * angles.CentreOfMass(eps, b));
        sum += 2 * b * b * s * s * (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
    }
    const double bLow = bMax * std::exp(-span);
    return sum * h / 3 + bLow * bLow;
}

// integral_bMax^inf theta^2 d(b^2): the mean square angle of the collisions left out, by
// Simpson's rule over ln b from bMax to bMax + 80 reduced units (the screening makes the rest
// negligible: the slowest exponential of F^2 falls by e^-32 there).
// The integral of Eq. (5) of docs/transport.md.
double LeftOutAngleIntegral(const ScatteringAngle& angles, double eps, double bMax) {
    constexpr int n = 400;
    const double lnLow = std::log(bMax), lnHigh = std::log(bMax + 80), h = (lnHigh - lnLow) / n;
    double sum = 0;
    for (int k = 0; k <= n; ++k) {
        const double b = std::exp(lnLow + k * h);
        const double theta = angles.CentreOfMass(eps, b);
        sum += 2 * b * b * theta * theta * (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2));
    }
    return sum * h / 3;
}

// integral_bMax^inf X(T(b)) d(b^2) of the left-out collisions' damage energy (eV) and NRT
// displacements, X their value for the transfer T(b) at e MeV, by the trapezoidal rule over ln b
// on a fine step (the displacements jump where T crosses E_d).
struct LeftOutDamage {
    double damageEv = 0, displacements = 0;
};

// The integral of Eq. (6) of docs/transport.md.
LeftOutDamage LeftOutDamageIntegral(const ScatteringAngle& angles, const TargetElement& el,
                                    double e, double bMax) {
    constexpr int n = 1000;
    const double lnLow = std::log(bMax), lnHigh = std::log(bMax + 80), h = (lnHigh - lnLow) / n;
    LeftOutDamage sum;
    for (int k = 0; k <= n; ++k) {
        const double b = std::exp(lnLow + k * h);
        const double s = std::sin(0.5 * angles.CentreOfMass(el.epsPerMeV * e, b));
        const double damage = DamageEnergyEv(el.recoil, el.gamma * e * s * s * 1e6);
        const double w = 2 * b * b * h * (k == 0 || k == n ? 0.5 : 1);
        sum.damageEv += w * damage;
        sum.displacements += w * NrtDisplacements(el.recoil, damage);
    }
    return sum;
}

double ModelNuclear(const std::vector<physics::Constituent>& composition, double e) {
    double sum = 0;
    for (const physics::Constituent& c : composition)
        sum += c.weight * physics::ElementNuclearStopping(c.z, e);
    return sum;
}

}  // namespace

calc::Result<TargetLayer> TargetLayer::Make(const LayerMaterial& given,
                                            const SchemeSettings& settings,
                                            const ScatteringAngle& angles) {
    if (given.composition.empty())
        return calc::Error{given.table->title() + ": no composition to follow the ions in"};
    TargetLayer layer;
    layer.table_ = given.table;
    layer.massThickness_ = given.massThickness;
    layer.scheme_ = settings;
    const double m1 = physics::AlphaMassU;
    for (std::size_t k = 0; k < given.composition.size(); ++k) {
        const physics::Constituent& c = given.composition[k];
        if (c.z < 1 || c.z > physics::MaxAtomicNumber || !(c.weight > 0))
            return calc::Error{given.table->title() + ": a constituent is not an element 1 to 92"};
        TargetElement el;
        el.z = c.z;
        el.massU = physics::Element(c.z).atomicWeight;
        el.atomFraction = physics::AvogadroNumber * c.weight / el.massU;  // atoms per gram, for now
        el.screeningCm = physics::ScreeningLength(c.z);
        el.gamma = 4 * m1 * el.massU / ((m1 + el.massU) * (m1 + el.massU));
        el.massRatio = m1 / el.massU;
        el.epsPerMeV = physics::ReducedEnergy(c.z, 1.0);
        const double ed = k < given.displacementEv.size() ? given.displacementEv[k]
                                                          : DefaultDisplacementEnergyEv(c.z);
        el.recoil = MakeRecoilSpecies(c.z, el.massU, ed);
        layer.atomsPerGram_ += el.atomFraction;
        layer.elements_.push_back(el);
    }
    double cumulative = 0;
    for (TargetElement& el : layer.elements_) {
        el.atomFraction /= layer.atomsPerGram_;
        cumulative += el.atomFraction;
        layer.cumulative_.push_back(cumulative);
    }
    layer.cumulative_.back() = 1;
    layer.rate_ = calc::StragglingRate(given.composition);
    const calc::Table& t = *given.table;
    layer.modelNuclearAtFirst_ = ModelNuclear(given.composition, t.MinEnergy());
    layer.electronicAtFirst_ = calc::StoppingPowerAt(t, 1, t.MinEnergy());
    layer.composition_ = given.composition;

    // the flight grid: Eqs. (3) to (6) of docs/transport.md
    const double density = t.density().value_or(1.0);
    const double n = layer.atomsPerGram_;
    const double spacing = std::pow(density, 2.0 / 3) / std::cbrt(n);  // N^(-1/3), in g/cm2
    layer.spacing_ = spacing;
    layer.lnEMin_ = std::log(FlightGridMinMeV);
    layer.lnEStep_ = std::log(10.0) / FlightGridPerDecade;
    const int points =
        static_cast<int>(std::ceil((std::log(t.MaxEnergy()) - layer.lnEMin_) / layer.lnEStep_)) + 1;
    for (int k = 0; k < points; ++k) {
        const double e = std::exp(layer.lnEMin_ + k * layer.lnEStep_);
        const double cutMeV =
            std::max(settings.transferCutEv * 1e-6, settings.transferCutShare * e);
        double pCut = 0;  // the impact parameter whose transfer is the cut, largest over elements
        for (const TargetElement& el : layer.elements_) {
            const double eps = el.epsPerMeV * e;
            if (el.gamma * e <= cutMeV) continue;
            const double angle = 2 * std::sqrt(cutMeV / (el.gamma * e));
            pCut = std::max(pCut, el.screeningCm * angles.ImpactParameterForNumerator(eps * angle));
        }
        const double byCut = pCut > 0 ? 1 / (physics::Pi * n * pCut * pCut)
                                      : std::numeric_limits<double>::infinity();
        const double stopping = layer.Electronic(e) + layer.TargetNuclear(e);
        const double byLoss = settings.flightLossShare * e / stopping;
        // a finite layer takes several flights: the left-out collisions' Gaussian stands for the
        // sum of many flights' small turns, and a single flight across a thin foil would give it a
        // Gaussian of its full mean square, too wide in the core
        const double byLayer = given.massThickness / settings.flightsPerLayer;
        const double length = std::max(spacing, std::min({byCut, byLoss, byLayer}));
        const double pMax = 1 / std::sqrt(physics::Pi * n * length);
        // What the left-out collisions do along a flight is taken at its midpoint energy, with
        // the flight's p_max, and changes linearly with that energy (the slope at a fixed p_max,
        // from a second evaluation a flight's loss lower): a drawn flight longer than the mean
        // reaches lower energies, where the nuclear share of the stopping is larger, and takes
        // them at its own midpoint. Its collision, at the drawn flight's end, then meets the ion
        // on average where the left-out collisions are taken, so that together they are the
        // whole cross-section at one energy. Taken at the start instead, the left-out part misses
        // what the collision gains over the flight's loss (the nuclear energy some 3 % too high
        // at MeV energies), and taken at the mean flight's midpoint for every drawn length, the
        // long flights' lower energies are missed (some 3 % too low).
        const double eMid = std::max(0.5 * e, e - 0.5 * stopping * length);
        const double eLow = std::max(0.25 * e, eMid - stopping * length);
        struct LeftOut {
            double explicitPart = 0, continuous = 0, angle2 = 0, damage = 0, vacancies = 0;
        };
        const auto leftOutAt = [&](double at) {
            LeftOut r;
            for (const TargetElement& el : layer.elements_) {
                const double a = el.screeningCm;
                r.explicitPart += el.atomFraction * n * el.gamma * at * physics::Pi * a * a *
                                  ExplicitIntegral(angles, el.epsPerMeV * at, pMax / a);
                // small angles: the laboratory angle is the centre-of-mass angle times
                // M2 / (M1 + M2)
                const double lab = 1 / (1 + el.massRatio);
                const double perFlight = el.atomFraction * n * length * physics::Pi * a * a;
                r.angle2 += perFlight * lab * lab *
                            LeftOutAngleIntegral(angles, el.epsPerMeV * at, pMax / a);
                const LeftOutDamage d = LeftOutDamageIntegral(angles, el, at, pMax / a);
                r.damage += perFlight * d.damageEv * 1e-6;
                r.vacancies += perFlight * d.displacements;
            }
            r.continuous = std::max(0.0, layer.TargetNuclear(at) - r.explicitPart);
            return r;
        };
        const LeftOut mid = leftOutAt(eMid), low = leftOutAt(eLow);
        const double span = eMid - eLow;
        layer.rows_.push_back({length, mid.continuous, layer.Electronic(e) + mid.continuous,
                               mid.angle2, mid.damage, mid.vacancies,
                               (mid.continuous - low.continuous) / span,
                               (mid.angle2 - low.angle2) / span, (mid.damage - low.damage) / span,
                               (mid.vacancies - low.vacancies) / span});
    }
    return layer;
}

const TargetElement& TargetLayer::Partner(double u) const {
    // the first element whose cumulative fraction is not below u, by a scan: a layer has few
    std::size_t k = 0;
    while (k + 1 < elements_.size() && cumulative_[k] < u) ++k;
    return elements_[k];
}

// Eq. (7) of docs/transport.md (below Energy(1), proportional to the velocity).
double TargetLayer::Electronic(double e) const {
    const calc::Table& t = *table_;
    if (e >= t.MinEnergy()) return calc::StoppingPowerAt(t, 1, std::min(e, t.MaxEnergy()));
    return electronicAtFirst_ * std::sqrt(e / t.MinEnergy());
}

double TargetLayer::TargetNuclear(double e) const {
    const calc::Table& t = *table_;
    if (e >= t.MinEnergy()) return calc::StoppingPowerAt(t, 2, std::min(e, t.MaxEnergy()));
    return calc::StoppingPowerAt(t, 2, t.MinEnergy()) * ModelNuclear(composition_, e) /
           modelNuclearAtFirst_;
}

namespace {

// Position on the grid: index and weight of linear interpolation in ln E.
struct GridPlace {
    std::size_t k;
    double f;
};

GridPlace Place(double lnE, double lnEMin, double step, std::size_t size) {
    const double s = std::clamp((lnE - lnEMin) / step, 0.0, static_cast<double>(size - 1));
    const auto k = std::min(static_cast<std::size_t>(s), size - 2);
    return {k, s - static_cast<double>(k)};
}

}  // namespace

TargetLayer::Flight TargetLayer::FlightAt(double e) const {
    const GridPlace g = Place(std::log(e), lnEMin_, lnEStep_, rows_.size());
    const FlightRow& a = rows_[g.k];
    const FlightRow& b = rows_[g.k + 1];
    const auto at = [&](double FlightRow::*v) { return a.*v + g.f * (b.*v - a.*v); };
    const double length = at(&FlightRow::length);
    return {length,
            1 / std::sqrt(physics::Pi * atomsPerGram_ * length),
            at(&FlightRow::continuous),
            at(&FlightRow::startLoss),
            at(&FlightRow::leftOutAngle2),
            at(&FlightRow::leftOutDamage),
            at(&FlightRow::leftOutVacancies),
            at(&FlightRow::continuousSlope),
            at(&FlightRow::angle2Slope),
            at(&FlightRow::damageSlope),
            at(&FlightRow::vacanciesSlope)};
}

TargetLayer::Flight TargetLayer::Flight::Drawn(double share) const {
    // the drawn flight's midpoint energy less the mean flight's
    const double shift = -0.5 * startLoss * length * (share - 1);
    const auto at = [shift](double value, double slope) {
        return std::max(0.0, value + slope * shift);
    };
    Flight f = *this;
    f.length = length * share;
    f.continuousNuclear = at(continuousNuclear, continuousSlope);
    f.startLoss = startLoss - continuousNuclear + f.continuousNuclear;
    f.leftOutAngle2 = share * at(leftOutAngle2, angle2Slope);
    f.leftOutDamageMeV = share * at(leftOutDamageMeV, damageSlope);
    f.leftOutVacancies = share * at(leftOutVacancies, vacanciesSlope);
    return f;
}

}  // namespace alpharange::transport
