#include "transport/history.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "physics/constants.h"
#include "transport/azimuth.h"
#include "transport/collision.h"
#include "transport/random.h"
#include "transport/turn.h"

namespace alpharange::transport {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegrees = 180 / physics::Pi;

struct Direction {
    double u, v, w;  // direction cosines; w along the depth
};

Azimuth RandomAzimuth(IonRandom& random) { return AzimuthOfWord(random.Next()); }

// Turns d by the polar angle psi (given as its cosine and sine) at azimuth a. The result is
// brought back to unit length by one Newton step of 1 / sqrt (rounding moves it by 1e-16 only).
void Deflect(Direction& d, double cosPsi, double sinPsi, Azimuth a) {
    const double s2 = 1 - d.w * d.w;
    Direction n;
    if (s2 < 1e-20) {
        n = {sinPsi * a.cosPhi, sinPsi * a.sinPhi, (d.w > 0 ? 1 : -1) * cosPsi};
    } else {
        const double s = std::sqrt(s2), k = sinPsi / s;
        n.u = d.u * cosPsi + k * (d.u * d.w * a.cosPhi - d.v * a.sinPhi);
        n.v = d.v * cosPsi + k * (d.v * d.w * a.cosPhi + d.u * a.sinPhi);
        n.w = d.w * cosPsi - s * sinPsi * a.cosPhi;
    }
    const double norm = 1.5 - 0.5 * (n.u * n.u + n.v * n.v + n.w * n.w);
    d = {n.u * norm, n.v * norm, n.w * norm};
}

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
        if (sum_ != 0) h.sums[static_cast<std::size_t>(bin_ + 1)].Add(sum_);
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
    void Collide(const TargetLayer& layer, double pMaxCm);
    void Stop();
    void Leave(bool back);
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
};

void Ion::Collide(const TargetLayer& layer, double pMaxCm) {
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
    Deflect(d_, c.cosPsi, c.sinPsi, RandomAzimuth(random_));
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
}

// How much of the first flight is flown whole, in atomic spacings.
constexpr double kWholeFirstSpacings = 100;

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
    // The first flight into a target of one semi-infinite (or infinite) layer: up to a hundred
    // atomic spacings of it whole, and a uniform share of the rest. At MeV energies flights are
    // thousands of spacings, a device of the scheme, and whole first flights would put every
    // ion's early collisions at the same depths (spikes in the nuclear and damage profiles); at
    // keV energies, where the first collision's depth weighs on what comes back out, the first
    // flight stays whole. A finite layer is crossed in many flights whose last one collides with
    // the share flown at its far face; a shortened first flight there would add half a collision
    // to the layer. (The share is drawn for every ion, so that the draws after it do not depend
    // on the first layer's thickness.)
    const double firstDraw = random_.Uniform();
    std::optional<double> firstShare;
    if (std::isinf(layers.front().massThickness())) firstShare = firstDraw;
    for (;;) {
        const TargetLayer& layer = layers[k];
        TargetLayer::Flight f = layer.FlightAt(e_);
        if (firstShare) {
            const double whole = std::min(f.length, kWholeFirstSpacings * layer.spacing());
            const double shorter = (whole + *firstShare * (f.length - whole)) / f.length;
            f.length *= shorter;
            f.leftOutAngle2 *= shorter;
            f.leftOutDamageMeV *= shorter;
            f.leftOutVacancies *= shorter;
            firstShare.reset();
        }
        ++tally_.flights;
        const double eMid = std::max(0.5 * e_, e_ - 0.5 * f.startLoss * f.length);
        double lossE = layer.Electronic(eMid) * f.length;
        if (settings_.electronicStraggling) {
            lossE += std::sqrt(layer.StragglingRate(e_) * f.length) * Normal(random_);
            lossE = std::max(0.0, lossE);
        }
        const double lossN = f.continuousNuclear * f.length;
        double share = 1;  // of the flight flown
        bool stops = false;
        if (e_ - (lossE + lossN) <= cutoff) {
            share = (e_ - cutoff) / (lossE + lossN);
            stops = true;
        }
        double toEdge = kInfinity;
        if (d_.w > 0 && end < kInfinity) toEdge = (end - z_) / (d_.w * f.length);
        if (d_.w < 0 && start > -kInfinity) toEdge = (start - z_) / (d_.w * f.length);
        const bool atEdge = toEdge < share;
        if (atEdge) {
            share = std::max(0.0, toEdge);
            stops = false;
        }
        const double step = share * f.length;
        const DepthPlace from = At(z_), to = At(z_ + step * d_.w);
        double afterElectronic = e_ - share * lossE;
        if (stops) afterElectronic = std::max(afterElectronic, cutoff);
        electronic_ += e_ - afterElectronic;
        // the electronic stopping rises (or falls) along the flight: its rate at the start, against
        // the flight's mean
        const double startRate =
            lossE > 0 ? (f.startLoss - f.continuousNuclear) * f.length / lossE : 1;
        electronicDepth_.AddAlong(tally_.electronicDepth, from, to, e_ - afterElectronic,
                                  startRate);
        e_ = afterElectronic;
        const double afterNuclear = stops ? cutoff : e_ - share * lossN;
        nuclear_ += e_ - afterNuclear;
        nuclearDepth_.AddAlong(tally_.nuclearDepth, from, to, e_ - afterNuclear);
        e_ = afterNuclear;
        if (f.leftOutDamageMeV > 0) {
            damage_ += share * f.leftOutDamageMeV;
            damageDepth_.AddAlong(tally_.damageDepth, from, to, share * f.leftOutDamageMeV);
        }
        if (f.leftOutVacancies > 0) {
            vacancies_ += share * f.leftOutVacancies;
            vacancyDepth_.AddAlong(tally_.vacancyDepth, from, to, share * f.leftOutVacancies);
        }
        x_ += step * d_.u;
        y_ += step * d_.v;
        z_ += step * d_.w;
        path_ += step;
        if (stops) return Stop();
        // the face reached, before anything turns the ion
        if (atEdge) z_ = d_.w > 0 ? end : start;
        // the collisions left out along the share flown turn the ion by a Gaussian angle of their
        // mean square (its square is exponential with that mean), gathered over flights until
        // it reaches 1e-4 rad^2 or the ion meets an edge: small turns add as their squares
        pendingAngle2_ += f.leftOutAngle2 * share;
        if (pendingAngle2_ > 1e-4 || (atEdge && pendingAngle2_ > 0)) {
            const double psi = std::sqrt(-pendingAngle2_ * std::log(random_.Uniform32()));
            double cosPsi, sinPsi;
            Turn(psi, cosPsi, sinPsi);
            Deflect(d_, cosPsi, sinPsi, RandomAzimuth(random_));
            pendingAngle2_ = 0;
        }
        if (atEdge) {
            // the collision this flight was flying to, with the share of it flown
            if (random_.Uniform() < share) Collide(layer, f.pMaxCm);
            if (e_ <= cutoff) return Stop();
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
        Collide(layer, f.pMaxCm);
        if (e_ <= cutoff) return Stop();
    }
}

}  // namespace

void FollowIon(const Target& target, const ScatteringAngle& angles, const HistorySettings& settings,
               std::uint64_t ion, Tally& tally) {
    Ion(target, angles, settings, ion, tally).Follow();
}

}  // namespace alpharange::transport
