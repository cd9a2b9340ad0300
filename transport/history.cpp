#include "transport/history.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/constants.h"
#include "transport/collision.h"
#include "transport/random.h"

namespace alpharange::transport {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegrees = 180 / physics::Pi;

struct Direction {
    double u, v, w;  // direction cosines; w along the depth
};

// Turns d by the polar angle psi (given as its cosine and sine) at azimuth phi.
void Deflect(Direction& d, double cosPsi, double sinPsi, double phi) {
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double s = std::sqrt(std::max(0.0, 1 - d.w * d.w));
    Direction n;
    if (s < 1e-10) {
        n = {sinPsi * cosPhi, sinPsi * sinPhi, (d.w > 0 ? 1 : -1) * cosPsi};
    } else {
        n.u = d.u * cosPsi + sinPsi * (d.u * d.w * cosPhi - d.v * sinPhi) / s;
        n.v = d.v * cosPsi + sinPsi * (d.v * d.w * cosPhi + d.u * sinPhi) / s;
        n.w = d.w * cosPsi - s * sinPsi * cosPhi;
    }
    const double norm = 1 / std::sqrt(n.u * n.u + n.v * n.v + n.w * n.w);
    d = {n.u * norm, n.v * norm, n.w * norm};
}

double Normal(IonRandom& random) {
    const double r = std::sqrt(-2 * std::log(random.Uniform()));
    return r * std::cos(2 * physics::Pi * random.Uniform());
}

class Ion {
  public:
    Ion(const Target& target, const ScatteringAngle& angles, const HistorySettings& settings,
        std::uint64_t index, Tally& tally)
        : target_(target),
          angles_(angles),
          settings_(settings),
          random_(settings.seed, index),
          tally_(tally) {}

    void Follow();

  private:
    void Collide(const TargetLayer& layer, double pMaxCm);
    void Stop();
    void Leave(bool back);

    const Target& target_;
    const ScatteringAngle& angles_;
    const HistorySettings& settings_;
    IonRandom random_;
    Tally& tally_;
    double e_ = 0;
    double x_ = 0, y_ = 0, z_ = 0, path_ = 0;
    Direction d_{0, 0, 1};
};

void Ion::Collide(const TargetLayer& layer, double pMaxCm) {
    const TargetElement& el = layer.Partner(random_.Uniform());
    const Collision c = transport::Collide(angles_, el, e_, pMaxCm, random_.Uniform());
    const double before = e_;
    e_ -= c.transfer;
    const double given = before - e_;
    tally_.nuclear.Add(given);
    tally_.nuclearDepth.Add(z_, given);
    const double damageEv = DamageEnergyEv(el.recoil, given * 1e6);
    const double displaced = NrtDisplacements(el.recoil, damageEv);
    tally_.damageEnergy.Add(damageEv * 1e-6);
    tally_.damageDepth.Add(z_, damageEv * 1e-6);
    tally_.vacancies.Add(displaced);
    tally_.vacancyDepth.Add(z_, displaced);
    ++tally_.collisions;
    Deflect(d_, c.cosPsi, c.sinPsi, 2 * physics::Pi * random_.Uniform());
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
    for (;;) {
        const TargetLayer& layer = layers[k];
        const TargetLayer::Flight f = layer.FlightAt(e_);
        ++tally_.flights;
        const double c = f.continuousNuclear;
        const double eMid = std::max(0.5 * e_, e_ - 0.5 * (layer.Electronic(e_) + c) * f.length);
        double lossE = layer.Electronic(eMid) * f.length;
        if (settings_.electronicStraggling) {
            lossE += std::sqrt(layer.StragglingRate(e_) * f.length) * Normal(random_);
            lossE = std::max(0.0, lossE);
        }
        const double lossN = c * f.length;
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
        const double zMid = z_ + 0.5 * step * d_.w;
        double afterElectronic = e_ - share * lossE;
        if (stops) afterElectronic = std::max(afterElectronic, cutoff);
        tally_.electronic.Add(e_ - afterElectronic);
        tally_.electronicDepth.Add(zMid, e_ - afterElectronic);
        e_ = afterElectronic;
        const double afterNuclear = stops ? cutoff : e_ - share * lossN;
        tally_.nuclear.Add(e_ - afterNuclear);
        tally_.nuclearDepth.Add(zMid, e_ - afterNuclear);
        e_ = afterNuclear;
        x_ += step * d_.u;
        y_ += step * d_.v;
        z_ += step * d_.w;
        path_ += step;
        if (stops) return Stop();
        if (atEdge) {
            z_ = d_.w > 0 ? end : start;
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
