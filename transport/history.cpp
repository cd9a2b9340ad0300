#include "transport/history.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "physics/constants.h"
#include "transport/azimuth.h"
#include "transport/collision.h"
#include "transport/direction.h"
#include "transport/random.h"
#include "transport/turn.h"

namespace alpharange::transport {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegrees = 180 / physics::Pi;

Azimuth RandomAzimuth(IonRandom& random) { return AzimuthOfWord(random.Next()); }

double Normal(IonRandom& random) {
    const double r = std::sqrt(-2 * std::log(random.Uniform()));
    return r * std::cos(2 * physics::Pi * random.Uniform());
}

// A depth where deposits are made, with its bin when the four depth profiles share their bins
// (as a run's tallies do), so that one division serves them all; else each finds its own.
struct DepthPlace {
    static constexpr int kOwnBin = -2;
    double z;
    int bin = kOwnBin;
};

// A depth profile's sum over a run of consecutive deposits in one bin, added to the histogram when
// the bin changes: an ion crosses the bins in order, so a few exact additions serve many flights.
class DepthRun {
  public:
    void Add(SumHistogram& h, DepthPlace at, double value) { AddToBin(h, BinOf(h, at), value); }

    // A deposit made along a flight from depth `from` to `to`, shared among the bins it crosses in
    // the order flown, at a rate that changes linearly along the flight from `startRate` times its
    // mean (1: evenly) at `from`; the shares add up to value. At MeV energies a flight crosses
    // many bins: put at one depth, its deposit would leave the bins between empty, and spread
    // evenly it would rise in steps where the stopping rises smoothly.
    void AddAlong(SumHistogram& h, DepthPlace from, DepthPlace to, double value,
                  double startRate = 1) {
        const int first = BinOf(h, from), last = BinOf(h, to);
        if (first == last) return AddToBin(h, first, value);
        const double za = from.z, span = to.z - from.z;
        const double a = std::clamp(startRate, 0.0, 2.0);
        // the share of value deposited over the first s of the flight (0 <= s <= 1)
        const auto upTo = [a](double s) { return s * (a + (1 - a) * s); };
        const double width = h.bins.top / h.bins.count;
        const int step = span > 0 ? 1 : -1;
        double left = value, done = 0;
        for (int b = first; b != last; b += step) {
            // where the flight leaves bin b
            const double face = (step > 0 ? b + 1 : b) * width;
            const double s = std::clamp((face - za) / span, 0.0, 1.0);
            const double part = value * (upTo(s) - done);
            done = upTo(s);
            AddToBin(h, b, part);
            left -= part;
        }
        AddToBin(h, last, left);
    }

    void Flush(SumHistogram& h) {
        if (sum_ != 0) h.AddToBin(bin_, sum_);
        sum_ = 0;
    }

  private:
    static int BinOf(const SumHistogram& h, DepthPlace at) {
        return at.bin != DepthPlace::kOwnBin ? at.bin : h.bins.Index(at.z);
    }
    void AddToBin(SumHistogram& h, int bin, double value) {
        if (bin != bin_) {
            Flush(h);
            bin_ = bin;
        }
        sum_ += value;
    }

    int bin_ = -1;
    double sum_ = 0;
};

class Ion {
  public:
    Ion(const Target& target, const ScatteringAngle& angles, const HistorySettings& settings,
        std::uint64_t index, Tally& tally)
        : target_(target),
          angles_(angles),
          settings_(settings),
          random_(settings.seed, index),
          tally_(tally),
          sharedDepthBins_(tally.nuclearDepth.bins == tally.electronicDepth.bins &&
                           tally.damageDepth.bins == tally.electronicDepth.bins &&
                           tally.vacancyDepth.bins == tally.electronicDepth.bins) {}

    void Follow();

  private:
    void Fly();
    void Collide(std::size_t k, double pMaxCm);
    void Stop();
    void Leave(bool back);
    // Turns the ion by a Gaussian angle of mean square angle2 (its square is exponential).
    void Turn(double angle2);
    // A flight's length in flights of `length`, drawn: the collisions it stands for are met at
    // random along the path.
    double FlightShare(const TargetLayer& layer, double length);
    DepthPlace At(double z) const {
        return sharedDepthBins_ ? DepthPlace{z, tally_.electronicDepth.bins.Index(z)}
                                : DepthPlace{z};
    }

    const Target& target_;
    const ScatteringAngle& angles_;
    const HistorySettings& settings_;
    IonRandom random_;
    Tally& tally_;
    const bool sharedDepthBins_;
    double e_ = 0;
    double x_ = 0, y_ = 0, z_ = 0, path_ = 0;
    Direction d_{0, 0, 1};
    // the ion's own sums, added to the tally's exact sums once at its end: an ion's doubles are
    // the same on any thread, so the tally stays independent of the threads and the split
    double electronic_ = 0, nuclear_ = 0, damage_ = 0, vacancies_ = 0;
    double pendingAngle2_ = 0;  // mean square angle of left-out collisions not yet given
    DepthRun electronicDepth_, nuclearDepth_, damageDepth_, vacancyDepth_;
    CascadeSums cascadeSums_;
    std::vector<Recoil> recoils_;  // the cascade's atoms waiting to be followed
};

void Ion::Collide(std::size_t k, double pMaxCm) {
    const TargetLayer& layer = target_.layers[k];
    const std::vector<TargetElement>& elements = layer.elements();
    const TargetElement& el =
        elements.size() == 1 ? elements[0] : layer.Partner(random_.Uniform32());
    const Collision c = transport::Collide(angles_, el, e_, pMaxCm, random_.Uniform32());
    const double before = e_;
    e_ -= c.transfer;
    const double given = before - e_;
    nuclear_ += given;
    const DepthPlace here = At(z_);
    nuclearDepth_.Add(tally_.nuclearDepth, here, given);
    const double damageEv = DamageEnergyEv(el.recoil, given * 1e6);
    const double displaced = NrtDisplacements(el.recoil, damageEv);
    damage_ += damageEv * 1e-6;
    damageDepth_.Add(tally_.damageDepth, here, damageEv * 1e-6);
    if (displaced > 0) {
        vacancies_ += displaced;
        vacancyDepth_.Add(tally_.vacancyDepth, here, displaced);
    }
    ++tally_.collisions;
    const Azimuth a = RandomAzimuth(random_);
    if (!target_.cascade) return Deflect(d_, c.cosPsi, c.sinPsi, a);
    // the struck atom goes off on the other side of the ion's path
    const Directions after = AfterCollision(d_, c, a);
    d_ = after.striker;
    Recoil struck;
    struck.x = x_;
    struck.y = y_;
    struck.z = z_;
    struck.d = after.struck;
    struck.layer = k;
    target_.cascade->Strike(target_.layers, angles_, random_,
                            static_cast<std::size_t>(&el - elements.data()), given, struck,
                            cascadeSums_, tally_, recoils_);
}

void Ion::Stop() {
    ++tally_.stopped;
    tally_.cutoff.Add(e_);
    const double z2 = z_ * z_;
    tally_.depth1.Add(z_);
    tally_.depth2.Add(z2);
    tally_.depth3.Add(z2 * z_);
    tally_.depth4.Add(z2 * z2);
    tally_.lateral2.Add(x_ * x_ + y_ * y_);
    tally_.path1.Add(path_);
    tally_.path2.Add(path_ * path_);
    tally_.implanted.Add(z_);
}

void Ion::Leave(bool back) {
    const double angle = std::acos(std::clamp(back ? -d_.w : d_.w, -1.0, 1.0)) * kDegrees;
    if (back) {
        ++tally_.backscattered;
        tally_.backscatteredEnergy.Add(e_);
        tally_.backscatteredEnergyBins.Add(e_);
        tally_.backscatteredAngleBins.Add(angle);
    } else {
        ++tally_.transmitted;
        tally_.transmittedEnergy.Add(e_);
        tally_.transmittedEnergyBins.Add(e_);
        tally_.transmittedAngleBins.Add(angle);
    }
}

void Ion::Follow() {
    Fly();
    tally_.electronic.Add(electronic_);
    tally_.nuclear.Add(nuclear_);
    tally_.damageEnergy.Add(damage_);
    tally_.vacancies.Add(vacancies_);
    electronicDepth_.Flush(tally_.electronicDepth);
    nuclearDepth_.Flush(tally_.nuclearDepth);
    damageDepth_.Flush(tally_.damageDepth);
    vacancyDepth_.Flush(tally_.vacancyDepth);
    if (target_.cascade) cascadeSums_.AddTo(tally_);
}

void Ion::Turn(double angle2) {
    const double psi = std::sqrt(-angle2 * std::log(random_.Uniform32()));
    double cosPsi, sinPsi;
    transport::Turn(psi, cosPsi, sinPsi);
    Deflect(d_, cosPsi, sinPsi, RandomAzimuth(random_));
}

double Ion::FlightShare(const TargetLayer& layer, double length) {
    // the number of atomic spacings to the next collision, geometric with mean length / spacing:
    // each atom passed is met with the probability spacing / length
    const double q = layer.spacing() / length;
    if (q >= 1) return 1;
    const double passed = std::floor(std::log(random_.Uniform32()) / std::log1p(-q));
    return (1 + passed) * q;
}

void Ion::Fly() {
    const Beam& beam = settings_.beam;
    const double cutoff = settings_.cutoffMeV;
    const std::vector<TargetLayer>& layers = target_.layers;
    e_ = beam.energyMeV;
    if (beam.energySigmaMeV > 0) e_ += beam.energySigmaMeV * Normal(random_);
    e_ = std::clamp(e_, cutoff, layers.front().table().MaxEnergy());
    ++tally_.ions;
    tally_.incident.Add(e_);
    const double angle = beam.angleDegrees / kDegrees;
    d_ = {std::sin(angle), 0, std::cos(angle)};
    if (e_ <= cutoff) return Stop();

    const bool infinite = target_.geometry == Geometry::Infinite;
    std::size_t k = 0;
    double start = infinite ? -kInfinity : 0;
    double end = infinite ? kInfinity : layers.front().massThickness();
    // what is left of a flight cut short by a layer's face, in flights of the layer entered
    std::optional<double> carried;
    for (;;) {
        const TargetLayer& layer = layers[k];
        const TargetLayer::Flight mean = layer.FlightAt(e_);
        double share = 1;  // this flight's length in mean flights
        if (carried) {
            share = *carried;
            carried.reset();
        } else {
            share = FlightShare(layer, mean.length);
        }
        // A drawn flight is flown at most as far as twice the largest continuous loss of a mean
        // one, and the rest is drawn afresh at the energy reached (collisions met at random have
        // no memory of the path flown): along a longer flight the loss taken at its estimated
        // midpoint energy drifts (the mean path of 5.3 MeV helium in water 0.75 % long).
        const double most =
            std::max(2 * layer.scheme().flightLossShare * e_ / mean.startLoss, layer.spacing()) /
            mean.length;
        const bool collides = share <= most;
        if (!collides) share = most;
        const TargetLayer::Flight f = mean.Drawn(share);
        const double length = f.length;
        ++tally_.flights;
        const double eMid = std::max(0.5 * e_, e_ - 0.5 * f.startLoss * length);
        double lossE = layer.Electronic(eMid) * length;
        if (settings_.electronicStraggling) {
            lossE += std::sqrt(layer.StragglingRate(e_) * length) * Normal(random_);
            lossE = std::max(0.0, lossE);
        }
        const double lossN = f.continuousNuclear * length;
        // the share of the flight after which the ion is below the cut-off (none: above 1)
        const double stopAt = e_ - (lossE + lossN) <= cutoff ? (e_ - cutoff) / (lossE + lossN) : 2;
        // the electronic stopping's rate along the flight against its mean, linear in the share s,
        // and the share of the electronic loss over the first s
        const double rateAtStart =
            lossE > 0 ? std::clamp((f.startLoss - f.continuousNuclear) * length / lossE, 0.0, 2.0)
                      : 1;
        const auto rate = [rateAtStart](double s) {
            return rateAtStart + 2 * (1 - rateAtStart) * s;
        };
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
            if (d_.w > 0 && end < kInfinity) toEdge = s0 + (end - z_) / (d_.w * length);
            if (d_.w < 0 && start > -kInfinity) toEdge = s0 + (start - z_) / (d_.w * length);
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
            const double step = (sEnd - s0) * length;
            const DepthPlace from = At(z_), to = At(z_ + step * d_.w);
            const double segmentLoss = lossUpTo(sEnd) - lossUpTo(s0);
            double afterElectronic = e_ - segmentLoss * lossE;
            if (stops) afterElectronic = std::max(afterElectronic, cutoff);
            electronic_ += e_ - afterElectronic;
            // the rate at the segment's start against its mean over the segment
            const double startRate = segmentLoss > 0 ? rate(s0) * (sEnd - s0) / segmentLoss : 1;
            electronicDepth_.AddAlong(tally_.electronicDepth, from, to, e_ - afterElectronic,
                                      startRate);
            e_ = afterElectronic;
            const double afterNuclear = stops ? cutoff : e_ - (sEnd - s0) * lossN;
            nuclear_ += e_ - afterNuclear;
            // transfers too small to follow come to rest where they are made
            if (target_.cascade) cascadeSums_.atRest += e_ - afterNuclear;
            nuclearDepth_.AddAlong(tally_.nuclearDepth, from, to, e_ - afterNuclear);
            e_ = afterNuclear;
            const double flown = sEnd - s0;
            if (f.leftOutDamageMeV > 0) {
                damage_ += flown * f.leftOutDamageMeV;
                damageDepth_.AddAlong(tally_.damageDepth, from, to, flown * f.leftOutDamageMeV);
            }
            if (f.leftOutVacancies > 0) {
                vacancies_ += flown * f.leftOutVacancies;
                vacancyDepth_.AddAlong(tally_.vacancyDepth, from, to, flown * f.leftOutVacancies);
            }
            x_ += step * d_.u;
            y_ += step * d_.v;
            z_ += step * d_.w;
            path_ += step;
            if (stops) return Stop();
            if (atEdge) {
                // the face reached: the turn of the share flown (less what the hinge gave for the
                // rest), and the rest of the flight in the layer entered
                z_ = d_.w > 0 ? end : start;
                pendingAngle2_ += sEnd > hinge ? -soft * (1 - sEnd) : soft * sEnd;
                carried = share * (1 - sEnd);
                break;
            }
            if (s0 == 0) {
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
            if (pendingAngle2_ > 0) {
                Turn(pendingAngle2_);
                pendingAngle2_ = 0;
            }
            if (d_.w > 0 && z_ >= end) {
                if (k + 1 == layers.size()) return Leave(false);
                ++k;
                start = end;
                end = start + layers[k].massThickness();
            } else if (d_.w < 0 && z_ <= start) {
                if (k == 0) return Leave(true);
                --k;
                end = start;
                start = end - layers[k].massThickness();
            }
            continue;
        }
        if (!collides) continue;
        Collide(k, f.pMaxCm);
        if (e_ <= cutoff) return Stop();
    }
}

}  // namespace

void FollowIon(const Target& target, const ScatteringAngle& angles, const HistorySettings& settings,
               std::uint64_t ion, Tally& tally) {
    Ion(target, angles, settings, ion, tally).Follow();
}

}  // namespace alpharange::transport
