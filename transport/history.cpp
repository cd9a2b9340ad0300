#include "transport/history.h"

#include <algorithm>
#include <cmath>

#include "physics/constants.h"
#include "transport/collision.h"
#include "transport/random.h"
#include "transport/walker.h"

namespace alpharange::transport {
namespace {

constexpr double kDegrees = 180 / physics::Pi;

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
    void Deposit(const Walker::Segment& s);
    // The collision at the end of step's flight in layer k: what it gives the atom and, with the
    // cascades, the atom set in motion.
    void Collided(std::size_t k, const Walker::Step& step);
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
    DepthRun electronicDepth_, nuclearDepth_, damageDepth_, vacancyDepth_;
    CascadeSums cascadeSums_;
    std::vector<Recoil> recoils_;  // the cascade's atoms waiting to be followed
};

void Ion::Collided(std::size_t k, const Walker::Step& step) {
    const TargetElement& el = *step.partner;
    const double given = step.transfer;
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
    if (!target_.cascade) return;
    // the struck atom goes off on the other side of the ion's path
    const std::vector<TargetElement>& elements = target_.layers[k].elements();
    Recoil struck;
    struck.x = x_;
    struck.y = y_;
    struck.z = z_;
    struck.d = AfterCollision(step.before, step.collision, step.azimuth).struck;
    struck.layer = k;
    target_.cascade->Strike(target_.layers, angles_, random_,
                            static_cast<std::size_t>(&el - elements.data()), given, struck,
                            cascadeSums_, tally_, recoils_);
}

void Ion::Deposit(const Walker::Segment& s) {
    const DepthPlace from = At(s.z0), to = At(s.z1);
    electronic_ += s.electronic;
    electronicDepth_.AddAlong(tally_.electronicDepth, from, to, s.electronic, s.startRate);
    nuclear_ += s.nuclear;
    // transfers too small to follow come to rest where they are made
    if (target_.cascade) cascadeSums_.atRest += s.nuclear;
    nuclearDepth_.AddAlong(tally_.nuclearDepth, from, to, s.nuclear);
    if (s.leftOutDamageMeV > 0) {
        damage_ += s.leftOutDamageMeV;
        damageDepth_.AddAlong(tally_.damageDepth, from, to, s.leftOutDamageMeV);
    }
    if (s.leftOutVacancies > 0) {
        vacancies_ += s.leftOutVacancies;
        vacancyDepth_.AddAlong(tally_.vacancyDepth, from, to, s.leftOutVacancies);
    }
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

void Ion::Fly() {
    const Beam& beam = settings_.beam;
    const double cutoff = settings_.cutoffMeV;
    const std::vector<TargetLayer>& layers = target_.layers;
    e_ = beam.energyMeV;
    if (beam.energySigmaMeV > 0) e_ += beam.energySigmaMeV * StandardNormal(random_);
    e_ = std::clamp(e_, cutoff, layers.front().table().MaxEnergy());
    ++tally_.ions;
    tally_.incident.Add(e_);
    const double angle = beam.angleDegrees / kDegrees;
    d_ = {std::sin(angle), 0, std::cos(angle)};
    if (e_ <= cutoff) return Stop();

    IonPlace place;
    place.e = e_;
    place.d = d_;
    Walker walker(target_, angles_, {cutoff, settings_.electronicStraggling, true}, random_, place);
    for (;;) {
        const std::size_t k = walker.Place().layer;
        const Walker::Step step = walker.Next();
        ++tally_.flights;
        for (int k = 0; k < step.count; ++k) Deposit(step.segments[static_cast<std::size_t>(k)]);
        const IonPlace& at = walker.Place();
        e_ = at.e;
        x_ = at.x;
        y_ = at.y;
        z_ = at.z;
        d_ = at.d;
        path_ = walker.Path();
        switch (step.end) {
            case Walker::End::Stopped:
                return Stop();
            case Walker::End::Front:
                return Leave(true);
            case Walker::End::Back:
                return Leave(false);
            case Walker::End::None:
                break;
        }
        if (step.partner == nullptr) continue;
        Collided(k, step);
        if (e_ <= cutoff) return Stop();
    }
}

}  // namespace

void FollowIon(const Target& target, const ScatteringAngle& angles, const HistorySettings& settings,
               std::uint64_t ion, Tally& tally) {
    Ion(target, angles, settings, ion, tally).Follow();
}

}  // namespace alpharange::transport
