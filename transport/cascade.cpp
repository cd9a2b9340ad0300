#include "transport/cascade.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "calc/message_text.h"
#include "physics/constants.h"
#include "physics/elements.h"
#include "physics/low_energy_model.h"
#include "physics/nuclear_stopping.h"
#include "transport/collision.h"
#include "transport/damage.h"
#include "transport/sublimation.h"

namespace alpharange::transport {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegrees = 180 / physics::Pi;

}  // namespace

SchemeSettings SchemeForCascades(double lowestCutoffEv) {
    SchemeSettings s;
    s.transferCutEv = std::min(s.transferCutEv, lowestCutoffEv);
    s.transferCutShare = 0;
    return s;
}

void CascadeSums::AddTo(Tally& t) const {
    t.recoils += recoils;
    t.sputtered += sputtered;
    t.cascadeVacancies += vacancies;
    t.interstitials += interstitials;
    t.replacements += replacements;
    const auto n = static_cast<double>(sputtered);
    t.sputtered2.Add(n * n);
    t.recoilElectronic.Add(electronic);
    t.recoilAtRest.Add(atRest);
    t.sputteredEnergy.Add(sputteredEnergy);
    t.bindingEnergy.Add(binding);
    t.recoilsOut.Add(out);
}

calc::Result<Cascade> Cascade::Make(const std::vector<TargetLayer>& layers, bool infinite,
                                    const CascadeSettings& settings,
                                    std::string_view surfaceOption) {
    Cascade c;
    c.bulkEv_ = settings.bulkEv;
    std::set<int> unused;
    for (const auto& [z, ev] : settings.surfaceEv) unused.insert(z);
    const std::string option =
        surfaceOption.empty() ? std::string("surface binding energy") : std::string(surfaceOption);
    const auto speciesOf = [&](const TargetElement& el) -> calc::Result<int> {
        for (std::size_t s = 0; s < c.species_.size(); ++s)
            if (c.species_[s].z == el.z) return static_cast<int>(s);
        double us = 0;
        if (const auto asked = settings.surfaceEv.find(el.z); asked != settings.surfaceEv.end()) {
            us = asked->second;
        } else if (const std::optional<double> h = HeatOfSublimationEv(el.z)) {
            us = *h;
        } else {
            const std::string symbol(physics::Element(el.z).symbol);
            return calc::Error(option + ": no heat of sublimation is known for " + symbol +
                               ": give its surface binding energy, e.g. " + symbol + "=2");
        }
        unused.erase(el.z);
        const double ed = el.recoil.displacementEv;
        c.species_.push_back({el.z, el.massU, us, ed, std::min(us, ed) * 1e-6});
        return static_cast<int>(c.species_.size() - 1);
    };
    for (const TargetLayer& layer : layers) {
        LayerPart part;
        for (const TargetElement& el : layer.elements()) {
            calc::Result<int> s = speciesOf(el);
            if (!s) return s.failure();
            part.speciesOf.push_back(*s);
        }
        c.parts_.push_back(std::move(part));
    }
    if (!unused.empty())
        return calc::Error(option + ": no layer holds " +
                           std::string(physics::Element(*unused.begin()).symbol));
    double front = infinite ? -kInfinity : 0;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const TargetLayer& layer = layers[k];
        LayerPart& part = c.parts_[k];
        part.front = front;
        part.back = infinite ? kInfinity : front + layer.massThickness();
        part.frontSurface = !infinite && k == 0;
        part.backSurface = !infinite && k + 1 == layers.size() && std::isfinite(part.back);
        front = part.back;
        part.pMaxCm = 1 / std::sqrt(physics::Pi * layer.atomsPerGram() * layer.spacing());
        const std::vector<TargetElement>& elements = layer.elements();
        double massPerAtom = 0;  // the layer's mean atomic mass, for the weights
        for (const TargetElement& el : elements) massPerAtom += el.atomFraction * el.massU;
        for (const Species& s : c.species_) {
            double lindhard = 0;
            for (const TargetElement& el : elements) {
                const double weight = el.atomFraction * el.massU / massPerAtom;
                lindhard += weight * physics::LindhardScharffIonStopping(s.z, s.massU, el.z, 1.0);
                TargetElement pair = el;
                const double m1 = s.massU, m2 = el.massU;
                pair.screeningCm = physics::UniversalScreeningLength(s.z, el.z);
                pair.gamma = 4 * m1 * m2 / ((m1 + m2) * (m1 + m2));
                pair.massRatio = m1 / m2;
                pair.epsPerMeV =
                    pair.screeningCm * m2 / (m1 + m2) / (s.z * el.z * physics::CoulombE2);
                part.pairs.push_back(pair);
            }
            part.electronic.push_back(lindhard);
        }
    }
    return c;
}

double Cascade::LowestCutoffEv() const {
    double lowest = kInfinity;
    for (const Species& s : species_) lowest = std::min(lowest, s.cutoffMeV * 1e6);
    return lowest;
}

double Cascade::Electronic(const TargetLayer& layer, const LayerPart& part, int s, double e) const {
    const Species& sp = species_[static_cast<std::size_t>(s)];
    // helium has the layer's own table, at the same velocity as an ion of the table's mass
    if (sp.z == 2) return layer.Electronic(e * physics::AlphaMassU / sp.massU);
    return part.electronic[static_cast<std::size_t>(s)] * std::sqrt(e);
}

void Cascade::Struck(int species, double transfer, const Recoil& at, bool filled, CascadeSums& sums,
                     std::vector<Recoil>& stack) const {
    const Species& sp = species_[static_cast<std::size_t>(species)];
    const bool displaced = transfer * 1e6 >= sp.displacementEv;
    if (displaced && !filled) ++sums.vacancies;
    const double moving = transfer - bulkEv_ * 1e-6;
    if (moving < sp.cutoffMeV) {
        // it stays where it is: a displaced atom as an interstitial beside its site
        sums.atRest += transfer;
        if (displaced) ++sums.interstitials;
        return;
    }
    sums.binding += transfer - moving;
    ++sums.recoils;
    Recoil r = at;
    r.species = species;
    r.e = moving;
    r.displaced = displaced;
    stack.push_back(r);
}

void Cascade::Strike(const std::vector<TargetLayer>& layers, const ScatteringAngle& angles,
                     IonRandom& random, std::size_t j, double transfer, const Recoil& at,
                     CascadeSums& sums, Tally& tally, std::vector<Recoil>& stack) const {
    const LayerPart& part = parts_[at.layer];
    stack.clear();
    Struck(part.speciesOf[j], transfer, at, false, sums, stack);
    while (!stack.empty()) {
        const Recoil r = stack.back();
        stack.pop_back();
        Follow(layers, angles, random, r, sums, tally, stack);
    }
}

void Cascade::Follow(const std::vector<TargetLayer>& layers, const ScatteringAngle& angles,
                     IonRandom& random, Recoil r, CascadeSums& sums, Tally& tally,
                     std::vector<Recoil>& stack) const {
    const Species& sp = species_[static_cast<std::size_t>(r.species)];
    const auto rest = [&] {
        sums.atRest += r.e;
        if (r.displaced) ++sums.interstitials;
    };
    for (;;) {
        const TargetLayer& layer = layers[r.layer];
        const LayerPart& part = parts_[r.layer];
        // one spacing, or to the layer's face
        double step = layer.spacing();
        int face = 0;  // -1 the front face reached, 1 the back
        if (r.d.w > 0 && (part.back - r.z) < step * r.d.w) {
            step = (part.back - r.z) / r.d.w;
            face = 1;
        } else if (r.d.w < 0 && (part.front - r.z) > step * r.d.w) {
            step = (part.front - r.z) / r.d.w;
            face = -1;
        }
        step = std::max(0.0, step);
        const double slowed = std::max(0.0, r.e - Electronic(layer, part, r.species, r.e) * step);
        sums.electronic += r.e - slowed;
        r.e = slowed;
        r.x += step * r.d.u;
        r.y += step * r.d.v;
        r.z = face == 1 ? part.back : face == -1 ? part.front : r.z + step * r.d.w;
        if (r.e < sp.cutoffMeV) return rest();
        if (face != 0) {
            const bool surface = face < 0 ? part.frontSurface : part.backSurface;
            if (!surface) {
                r.layer = face < 0 ? r.layer - 1 : r.layer + 1;
                continue;
            }
            const double us = sp.surfaceEv * 1e-6;
            const double normal = r.e * r.d.w * r.d.w;
            if (!(normal > us)) {
                r.d.w = -r.d.w;  // held by the surface, turned back
                continue;
            }
            const double outside = r.e - us;
            sums.binding += r.e - outside;
            if (face > 0) {
                sums.out += outside;
                return;
            }
            ++sums.sputtered;
            sums.sputteredEnergy += outside;
            // refracted: the motion along the face kept, the normal's energy less U_s
            const double cosOut = std::sqrt(std::clamp((normal - us) / outside, 0.0, 1.0));
            tally.sputteredEnergyBins.Add(outside);
            tally.sputteredAngleBins.Add(std::acos(cosOut) * kDegrees);
            tally.sputteredElements.Add(sp.z - 0.5);
            return;
        }
        // a collision with an atom of the layer
        const std::size_t elements = part.speciesOf.size();
        const std::size_t j = elements == 1
                                  ? 0
                                  : static_cast<std::size_t>(&layer.Partner(random.Uniform32()) -
                                                             layer.elements().data());
        const TargetElement& pair = part.pairs[static_cast<std::size_t>(r.species) * elements + j];
        const Collision c = Collide(angles, pair, r.e, part.pMaxCm, random.Uniform32());
        const Azimuth a = AzimuthOfWord(random.Next());
        const Directions after = AfterCollision(r.d, c, a);
        Recoil struck = r;
        struck.d = after.struck;
        r.d = after.striker;
        const double before = r.e;
        r.e -= c.transfer;
        const double given = before - r.e;
        const int target = part.speciesOf[j];
        const Species& other = species_[static_cast<std::size_t>(target)];
        // the striking atom takes the site of one of its own kind that it displaces, when left
        // with too little to go on
        const bool replaces = other.z == sp.z && r.e * 1e6 < other.displacementEv &&
                              given * 1e6 >= other.displacementEv;
        Struck(target, given, struck, replaces, sums, stack);
        if (replaces) {
            sums.atRest += r.e;
            ++sums.replacements;
            return;
        }
        if (r.e < sp.cutoffMeV) return rest();
    }
}

}  // namespace alpharange::transport
