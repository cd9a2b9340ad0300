#include "transport/walker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/constants.h"
#include "transport/azimuth.h"
#include "transport/collision.h"
#include "transport/direction.h"
#include "transport/turn.h"

namespace alpharange::transport {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

double StandardNormal(IonRandom& random) {
    const double r = std::sqrt(-2 * std::log(random.Uniform()));
    return r * std::cos(2 * physics::Pi * random.Uniform());
}

std::array<double, 2> StandardNormalPair(IonRandom& random) {
    const double r = std::sqrt(-2 * std::log(random.Uniform()));
    const double phi = 2 * physics::Pi * random.Uniform();
    return {r * std::cos(phi), r * std::sin(phi)};
}

double Walker::Segment::EnergyAt(double t) const {
    const double a = std::clamp(startRate, 0.0, 2.0);
    return energy0 - electronic * t * (a + (1 - a) * t) - nuclear * t;
}

Walker::Walker(const Target& target, const ScatteringAngle& angles, const WalkerSettings& settings,
               IonRandom& random, const IonPlace& start)
    : target_(target), angles_(angles), settings_(settings), random_(random), at_(start) {
    if (target.geometry == Geometry::Infinite) {
        start_ = -kInfinity;
        end_ = kInfinity;
        return;
    }
    for (std::size_t k = 0; k < at_.layer; ++k) start_ += target.layers[k].massThickness();
    end_ = start_ + target.layers[at_.layer].massThickness();
}

void Walker::Turn(double angle2) {
    const double psi = std::sqrt(-angle2 * std::log(random_.Uniform32()));
    double cosPsi, sinPsi;
    transport::Turn(psi, cosPsi, sinPsi);
    Deflect(at_.d, cosPsi, sinPsi, AzimuthOfWord(random_.Next()));
}

double Walker::FlightShare(const TargetLayer& layer, double length) {
    // the number of atomic spacings to the next collision, geometric with mean length / spacing:
    // each atom passed is met with the probability spacing / length
    const double q = layer.spacing() / length;
    if (q >= 1) return 1;
    const double passed = std::floor(std::log(random_.Uniform32()) / std::log1p(-q));
    return (1 + passed) * q;
}

Walker::Step Walker::Next() {
    Step step;
    const double cutoff = settings_.cutoffMeV;
    const std::vector<TargetLayer>& layers = target_.layers;
    const TargetLayer& layer = layers[at_.layer];
    double& e = at_.e;
    Direction& d = at_.d;
    const TargetLayer::Flight mean = layer.FlightAt(e);
    double share = 1;  // this flight's length in mean flights
    if (carried_) {
        share = *carried_;
        carried_.reset();
    } else {
        share = FlightShare(layer, mean.length);
    }
    // A drawn flight is flown at most as far as twice the largest continuous loss of a mean
    // one, and the rest is drawn afresh at the energy reached (collisions met at random have
    // no memory of the path flown): along a longer flight the loss taken at its estimated
    // midpoint energy drifts (the mean path of 5.3 MeV helium in water 0.75 % long).
    const double most =
        std::max(2 * layer.scheme().flightLossShare * e / mean.startLoss, layer.spacing()) /
        mean.length;
    const bool collides = share <= most;
    if (!collides) share = most;
    const TargetLayer::Flight f = mean.Drawn(share);
    const double length = f.length;
    const double eMid = std::max(0.5 * e, e - 0.5 * f.startLoss * length);
    double lossE = layer.Electronic(eMid) * length;
    // the variance of the flight's electronic loss (Eq. 7a), drawn for the whole flight
    const double variance = settings_.electronicStraggling ? layer.StragglingRate(e) * length : 0.0;
    if (settings_.electronicStraggling) {
        lossE += std::sqrt(variance) * StandardNormal(random_);
        lossE = std::max(0.0, lossE);
    }
    const double lossN =
        (settings_.scattering ? f.continuousNuclear : layer.TargetNuclear(eMid)) * length;
    // the share of the flight after which the ion is below the cut-off (none: above 1)
    const double stopAt = e - (lossE + lossN) <= cutoff ? (e - cutoff) / (lossE + lossN) : 2;
    // the electronic stopping's rate along the flight against its mean, linear in the share s,
    // and the share of the electronic loss over the first s
    const double rateAtStart =
        lossE > 0 ? std::clamp((f.startLoss - f.continuousNuclear) * length / lossE, 0.0, 2.0) : 1;
    const auto rate = [rateAtStart](double s) { return rateAtStart + 2 * (1 - rateAtStart) * s; };
    const auto lossUpTo = [rateAtStart](double s) {
        return s * (rateAtStart + (1 - rateAtStart) * s);
    };
    // The left-out collisions' turn, given at a uniform point of the flight (a random hinge):
    // on average the ion then moves as if turned little by little along it.
    const double soft = f.leftOutAngle2;
    const double hinge = random_.Uniform32();
    double s0 = 0;
    bool atEdge = false;
    for (const double s1 : {hinge, 1.0}) {
        double toEdge = kInfinity;
        if (d.w > 0 && end_ < kInfinity) toEdge = s0 + (end_ - at_.z) / (d.w * length);
        if (d.w < 0 && start_ > -kInfinity) toEdge = s0 + (start_ - at_.z) / (d.w * length);
        double sEnd = s1;
        bool stops = false;
        if (stopAt <= s1) {
            sEnd = stopAt;
            stops = true;
        }
        if (toEdge < sEnd) {
            sEnd = std::max(s0, toEdge);
            stops = false;
            atEdge = true;
        }
        const double flightPath = (sEnd - s0) * length;
        Segment& seg = step.segments[static_cast<std::size_t>(step.count++)];
        seg.z0 = at_.z;
        seg.z1 = at_.z + flightPath * d.w;
        seg.d = d;
        seg.path = flightPath;
        seg.energy0 = e;
        const double segmentLoss = lossUpTo(sEnd) - lossUpTo(s0);
        double afterElectronic = e - segmentLoss * lossE;
        if (stops) afterElectronic = std::max(afterElectronic, cutoff);
        seg.lossShare0 = lossUpTo(s0);
        seg.lossShare1 = lossUpTo(sEnd);
        seg.variance = variance;
        if (atEdge && variance > 0) {
            // A flight cut short by a face has taken the share l of its loss: the straggling of
            // the part flown has the variance l v, of which the flight's draw gave l^2 v; the
            // rest, l (1 - l) v, is drawn here (the flight's loss a Brownian bridge between its
            // ends), so that a layer's straggling does not depend on where its flights end.
            const double l = seg.lossShare1;
            const double extra = std::sqrt(variance * l * (1 - l)) * StandardNormal(random_);
            afterElectronic = std::clamp(afterElectronic - extra, std::min(e, 2 * cutoff), e);
        }
        seg.electronic = e - afterElectronic;
        // the rate at the segment's start against its mean over the segment
        seg.startRate = segmentLoss > 0 ? rate(s0) * (sEnd - s0) / segmentLoss : 1;
        e = afterElectronic;
        const double afterNuclear = stops ? cutoff : e - (sEnd - s0) * lossN;
        seg.nuclear = e - afterNuclear;
        e = afterNuclear;
        const double flown = sEnd - s0;
        seg.leftOutDamageMeV = flown * f.leftOutDamageMeV;
        seg.leftOutVacancies = flown * f.leftOutVacancies;
        at_.x += flightPath * d.u;
        at_.y += flightPath * d.v;
        at_.z += flightPath * d.w;
        path_ += flightPath;
        if (stops) {
            step.end = End::Stopped;
            return step;
        }
        if (atEdge) {
            // the face reached: the turn of the share flown (less what the hinge gave for the
            // rest), and the rest of the flight in the layer entered
            at_.z = d.w > 0 ? end_ : start_;
            pendingAngle2_ += sEnd > hinge ? -soft * (1 - sEnd) : soft * sEnd;
            carried_ = share * (1 - sEnd);
            break;
        }
        if (s0 == 0 && settings_.scattering) {
            // small turns add as their squares: gathered over flights up to 1e-4 rad^2
            pendingAngle2_ += soft;
            if (pendingAngle2_ > 1e-4) {
                Turn(pendingAngle2_);
                pendingAngle2_ = 0;
            }
        }
        s0 = sEnd;
    }
    if (atEdge) {
        if (pendingAngle2_ > 0 && settings_.scattering) {
            Turn(pendingAngle2_);
            pendingAngle2_ = 0;
        }
        if (d.w > 0 && at_.z >= end_) {
            if (at_.layer + 1 == layers.size()) {
                step.end = End::Back;
                return step;
            }
            ++at_.layer;
            start_ = end_;
            end_ = start_ + layers[at_.layer].massThickness();
        } else if (d.w < 0 && at_.z <= start_) {
            if (at_.layer == 0) {
                step.end = End::Front;
                return step;
            }
            --at_.layer;
            end_ = start_;
            start_ = end_ - layers[at_.layer].massThickness();
        }
        return step;
    }
    if (!collides || !settings_.scattering) return step;
    const std::vector<TargetElement>& elements = layer.elements();
    const TargetElement& el =
        elements.size() == 1 ? elements[0] : layer.Partner(random_.Uniform32());
    const Collision c = transport::Collide(angles_, el, e, f.pMaxCm, random_.Uniform32());
    const double before = e;
    e -= c.transfer;
    step.partner = &el;
    step.transfer = before - e;
    step.cosPsi = c.cosPsi;
    step.collision = c;
    step.before = d;
    step.azimuth = AzimuthOfWord(random_.Next());
    Deflect(d, c.cosPsi, c.sinPsi, step.azimuth);
    return step;
}

}  // namespace alpharange::transport
