#include "ion_beam/monte_carlo_spectrum.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>

#include "ion_beam/cross_section.h"
#include "ion_beam/kinematics.h"
#include "ion_beam/pile_up.h"
#include "ion_beam/straight_path.h"
#include "physics/elements.h"
#include "transport/exact_sum.h"
#include "transport/history.h"
#include "transport/ordered_run.h"
#include "transport/random.h"
#include "transport/run_limits.h"
#include "transport/walker.h"

namespace alpharange::ion_beam {
namespace {

constexpr double Degree = std::numbers::pi / 180;
constexpr double SigmaPerFwhm = 1 / 2.3548200450309493;
constexpr double GramsPerU = 1.66053906660e-24;

// Forced scatterings an ion makes, on average, along the depth of each layer from which a signal
// above the low cut comes back (Eq. 14): enough that the cost of the path in is shared, few
// enough that each ion still costs some microseconds.
constexpr double ForcedPerLayer = 2;
// The flight scheme (transport/target.h) of the paths in and out. Across a layer of finite
// thickness at least four flights, and along a flight at most a fifth of the energy lost
// continuously, where the transport takes thirty and a tenth for its angular distributions behind
// foils: here each forced scattering reads the energy along its flight, the explicit collisions
// keep their rate per unit path whatever the flight (n pi p_max^2 L = 1) and the left-out ones
// their mean square angle, so that the spectrum is that of the transport's own scheme within its
// statistical error (docs/ion_beam.md, "The Monte Carlo spectrum") at a third of the cost.
constexpr double FlightsPerLayer = 4;
constexpr double FlightLossShare = 0.2;
// The last large-angle collision of a path into the detector is the forced one: a collision that
// turns the scattered ion by more than this on its way out ends its path (that path's own last
// collision is forced on another ion), and a forced scattering through less is none (Eq. 16).
// The smaller it is, the more ways out end and the more of the spectrum rests on forced forward
// scatterings, whose weights are large and rare: with 10 degrees 500 nm of gold came out 4 % low
// deep in the film in 300000 ions, with 5 degrees 20 %; from 20 to 45 degrees within 1-2 %.
constexpr double HardAngle = 20 * Degree;
// Ions go on in no deeper than this share beyond the deepest signal on straight paths: straggling
// and the longer paths of multiple scattering bring nothing above the cut from further down.
constexpr double DepthMargin = 0.1;
// What the counts of one thread may take.
constexpr std::size_t MaxThreadBytes = std::size_t{1} << 30;
constexpr std::size_t MaxRunBytes = std::size_t{2} << 30;

struct Vector3 {
    double u, v, w;
};

double Dot(const transport::Direction& a, const Vector3& b) {
    return a.u * b.u + a.v * b.v + a.w * b.w;
}

// One isotope of one layer, a partial spectrum of the run.
struct Pair {
    std::size_t layer = 0;
    Isotope isotope;
    double atomsPerGram = 0;  // of this isotope in its layer
    Collision collision;
    double drawn = 1;  // the probability that a forced scattering in its layer is off it
};

struct Event {
    int channel;
    std::size_t pair;
    double weight;
};

// A worker's counts: by (layer, isotope) and channel, and the squares of each ion's counts per
// channel, for the statistical error.
struct Counts {
    std::vector<transport::ExactSum> sums, squares;
    std::vector<Event> ion;  // the events of the ion being followed
};

class Run {
  public:
    Run(const std::vector<SampleLayer>& sample, const Experiment& setup,
        const MonteCarloSettings& settings, const transport::Target& target,
        const transport::ScatteringAngle& angles)
        : setup_(setup), settings_(settings), target_(target), angles_(angles) {
        const double theta = setup.thetaDeg * Degree, alpha = setup.alphaDeg * Degree;
        const double phi = setup.geometry == Geometry::Ibm       ? 0
                           : setup.geometry == Geometry::Cornell ? std::numbers::pi / 2
                                                                 : setup.phiDeg * Degree;
        theta_ = theta;
        in_ = {std::sin(alpha), 0, std::cos(alpha)};
        // at theta from the beam, azimuth phi from the plane of beam and normal (Eq. 2)
        const Vector3 e1{std::cos(alpha), 0, -std::sin(alpha)}, e2{0, 1, 0};
        const double c = std::cos(theta), s = std::sin(theta);
        out_ = {c * in_.u + s * (std::cos(phi) * e1.u + std::sin(phi) * e2.u),
                c * in_.v + s * (std::cos(phi) * e1.v + std::sin(phi) * e2.v),
                c * in_.w + s * (std::cos(phi) * e1.w + std::sin(phi) * e2.w)};
        cut_ = setup.lowCutKeV / 1000;
        cutoff_ = std::max(cut_, 5e-6);
        spreadMeV_ = setup.energySpreadFwhmKeV * SigmaPerFwhm / 1000;

        const StraightPath path = MakeStraightPath(sample, setup);
        double front = 0;
        zStop_ = 0;
        for (std::size_t j = 0; j < sample.size(); ++j) {
            const SampleLayer& l = sample[j];
            const double atomsPerGram = 1 / (l.MeanAtomMassU() * GramsPerU);
            double signal = 0;
            byLayer_.emplace_back();
            for (const LayerElement& el : l.elements) {
                for (const Isotope& iso : el.isotopes) {
                    byLayer_.back().push_back(pairs_.size());
                    pairs_.push_back(Pair{j, iso, el.atomFraction * iso.abundance * atomsPerGram,
                                          Collision{2, Helium4AtomU, el.z, iso.massU}});
                    const KinematicFactors kf = KinematicFactor(Helium4AtomU, iso.massU, theta);
                    if (kf.count > 0) signal = std::max(signal, path.SignalDepth(j, kf.k[0], cut_));
                }
            }
            // each isotope drawn by its atoms times z^2 (Eq. 15)
            double sum = 0;
            for (const std::size_t p : byLayer_.back())
                sum += pairs_[p].atomsPerGram * pairs_[p].collision.z2 * pairs_[p].collision.z2;
            drawBelow_.emplace_back();
            double cumulative = 0;
            for (const std::size_t p : byLayer_.back()) {
                Pair& pair = pairs_[p];
                pair.drawn = pair.atomsPerGram * pair.collision.z2 * pair.collision.z2 / sum;
                drawBelow_.back().push_back(cumulative);
                cumulative += pair.drawn;
            }
            // the points forced along the layer's path in (Eq. 14)
            spacing_.push_back(signal > 0 ? signal * path.inFactor / ForcedPerLayer
                                          : std::numeric_limits<double>::infinity());
            if (signal > 0) zStop_ = std::max(zStop_, front + signal);
            front += l.substrate ? 0 : l.MassThickness();
        }
        zStop_ *= 1 + DepthMargin;
    }

    std::size_t Pairs() const { return pairs_.size(); }
    const Pair& PairAt(std::size_t p) const { return pairs_[p]; }

    void Follow(std::uint64_t ion, Counts& counts) const {
        transport::IonRandom random(settings_.seed, ion);
        const transport::WalkerSettings walk{cutoff_, setup_.straggling, settings_.plural};
        transport::IonPlace place;
        place.e = setup_.energyMeV;
        if (spreadMeV_ > 0) place.e += spreadMeV_ * transport::StandardNormal(random);
        place.e = std::min(place.e, target_.layers.front().table().MaxEnergy());
        place.d = {in_.u, in_.v, in_.w};
        counts.ion.clear();
        if (place.e > cutoff_) {
            transport::Walker walker(target_, angles_, walk, random, place);
            // the forced points lie where the path's count of spacings passes next (Eq. 13)
            double passed = 0, next = random.Uniform32();
            for (;;) {
                const std::size_t layer = walker.Place().layer;
                const transport::Walker::Step step = walker.Next();
                for (int k = 0; k < step.count; ++k) {
                    const transport::Walker::Segment& seg =
                        step.segments[static_cast<std::size_t>(k)];
                    const double spacing = spacing_[layer];
                    if (!std::isfinite(spacing) || !(seg.path > 0)) continue;
                    const double span = seg.path / spacing;
                    while (next < passed + span) {
                        Force(seg, (next - passed) / span, layer, spacing, random, walk, counts);
                        next += 1;
                    }
                    passed += span;
                }
                if (step.end != transport::Walker::End::None) break;
                if (!(walker.Place().e > cutoff_) || walker.Place().z > zStop_) break;
            }
        }
        for (const Event& e : counts.ion)
            counts.sums[e.pair * channels() + static_cast<std::size_t>(e.channel)].Add(e.weight);
        // an ion's counts in one channel are one sample of the channel's mean per ion
        // (an ion has a few events: sorted in place, in the order they came within a channel)
        for (std::size_t i = 1; i < counts.ion.size(); ++i)
            for (std::size_t j = i; j > 0 && counts.ion[j - 1].channel > counts.ion[j].channel; --j)
                std::swap(counts.ion[j - 1], counts.ion[j]);
        for (std::size_t i = 0; i < counts.ion.size();) {
            double sum = 0;
            const int channel = counts.ion[i].channel;
            for (; i < counts.ion.size() && counts.ion[i].channel == channel; ++i)
                sum += counts.ion[i].weight;
            counts.squares[static_cast<std::size_t>(channel)].Add(sum * sum);
        }
    }

    std::size_t channels() const { return static_cast<std::size_t>(setup_.channels); }

  private:
    // A scattering into the detector forced at the share t of seg in layer, one of the points
    // spaced `spacing` g/cm2 of path apart: an isotope drawn, its weight (Eq. 15), and the
    // scattered ion followed out (Eq. 16).
    void Force(const transport::Walker::Segment& seg, double t, std::size_t layer, double spacing,
               transport::IonRandom& random, const transport::WalkerSettings& walk,
               Counts& counts) const {
        // the deviates of the straggling left out here and of the detector's resolution
        const std::array<double, 2> normal = transport::StandardNormalPair(random);
        double e = seg.EnergyAt(t);
        if (seg.variance > 0) {
            // the straggling the flight's one draw leaves out at this share of it (Eq. 18)
            const double a = std::clamp(seg.startRate, 0.0, 2.0);
            const double l =
                seg.lossShare0 + (seg.lossShare1 - seg.lossShare0) * t * (a + (1 - a) * t);
            e -= std::sqrt(seg.variance * l * (1 - l)) * normal[0];
        }
        if (!(e > cut_)) return;
        double theta = theta_;
        if (settings_.plural) {
            theta = std::acos(std::clamp(Dot(seg.d, out_), -1.0, 1.0));
            if (theta < HardAngle) return;
        }
        // the isotope drawn by its share of the layer's atoms times z^2, Rutherford's scaling,
        // and the weight divided by that probability: one cross section a scattering
        const std::vector<std::size_t>& pairs = byLayer_[layer];
        const std::vector<double>& below = drawBelow_[layer];
        std::size_t chosen = 0;
        if (pairs.size() > 1) {
            const double u = random.Uniform32();
            while (chosen + 1 < pairs.size() && u >= below[chosen + 1]) ++chosen;
        }
        const Pair& p = pairs_[pairs[chosen]];
        const KinematicFactors kf = KinematicFactor(Helium4AtomU, p.isotope.massU, theta);
        if (kf.count == 0) return;
        const double k = kf.k[0];
        const double weight = spacing * p.atomsPerGram *
                              RutherfordMbPerSr(p.collision, e, theta, k) * 1e-27 *
                              ScreeningFactor(setup_.screening, p.collision, e, theta, k) / p.drawn;
        if (!(weight > 0)) return;
        transport::IonPlace place;
        place.e = k * e;
        if (!(place.e > cutoff_)) return;
        place.z = seg.z0 + t * (seg.z1 - seg.z0);
        place.d = {out_.u, out_.v, out_.w};
        place.layer = layer;
        transport::Walker out(target_, angles_, walk, random, place);
        const double cosHard = std::cos(HardAngle);
        for (;;) {
            const transport::Walker::Step step = out.Next();
            if (step.end == transport::Walker::End::Front) break;
            if (step.end != transport::Walker::End::None) return;
            if (!(out.Place().e > cutoff_)) return;
            if (settings_.plural && step.partner != nullptr && step.cosPsi < cosHard) return;
        }
        double keV = out.Place().e * 1000;
        if (keV < setup_.lowCutKeV) return;
        // the detector's resolution as the analytic spectrum has it, by element and energy
        const double sigmaKeV = DetectorFwhmKeV(setup_, p.isotope.z, keV) * SigmaPerFwhm;
        if (sigmaKeV > 0) keV += sigmaKeV * normal[1];
        const double channel = ChannelAt(setup_.calibration, keV);
        if (!(channel >= 0 && channel < static_cast<double>(setup_.channels))) return;
        counts.ion.push_back(Event{static_cast<int>(channel), pairs[chosen], weight});
    }

    const Experiment& setup_;
    const MonteCarloSettings& settings_;
    const transport::Target& target_;
    const transport::ScatteringAngle& angles_;
    double theta_ = 0;
    Vector3 in_{}, out_{};
    double cut_ = 0, cutoff_ = 0, spreadMeV_ = 0, zStop_ = 0;
    std::vector<Pair> pairs_;
    std::vector<std::vector<std::size_t>> byLayer_;  // the pairs of each layer
    std::vector<std::vector<double>> drawBelow_;     // their cumulative probabilities
    std::vector<double> spacing_;                    // of the forced points, per layer
};

// The transport's target of the sample: each layer's table, its mass thickness (without end for
// a substrate) and its composition by weight, with the flight scheme of FlightsPerLayer.
calc::Result<transport::Target> TargetOf(const std::vector<SampleLayer>& sample,
                                         const transport::ScatteringAngle& angles) {
    transport::Target target;
    transport::SchemeSettings scheme;
    scheme.flightsPerLayer = FlightsPerLayer;
    scheme.flightLossShare = FlightLossShare;
    for (std::size_t j = 0; j < sample.size(); ++j) {
        const SampleLayer& l = sample[j];
        transport::LayerMaterial m;
        m.table = l.table;
        m.massThickness = l.substrate ? std::numeric_limits<double>::infinity() : l.MassThickness();
        double mass = 0;
        for (const LayerElement& el : l.elements) {
            double elementMass = 0;
            for (const Isotope& iso : el.isotopes) elementMass += iso.abundance * iso.massU;
            m.composition.push_back({el.z, el.atomFraction * elementMass});
            mass += el.atomFraction * elementMass;
        }
        for (physics::Constituent& c : m.composition) c.weight /= mass;
        calc::Result<transport::TargetLayer> layer =
            transport::TargetLayer::Make(m, scheme, angles);
        if (!layer) return calc::Error{LayerName(j, l) + ": " + layer.error()};
        target.layers.push_back(std::move(layer).value());
    }
    return target;
}

}  // namespace

calc::Result<MonteCarloSpectrum> SimulateMonteCarlo(const std::vector<SampleLayer>& sample,
                                                    const Experiment& setup,
                                                    const MonteCarloSettings& settings) {
    if (auto ok = CheckSimulation(sample, setup); !ok) return calc::Error{ok.error()};
    if (setup.ionMassNumber != 4)
        return calc::Error{"the Monte Carlo spectrum follows helium-4 ions only"};
    if (GeometricAngleDeviation(setup) > 0)
        return calc::Error{
            "the Monte Carlo spectrum takes a point detector: give no detector diameter or beam "
            "spot"};
    if (std::string refusal = transport::IonsRefusal(settings.ions); !refusal.empty())
        return calc::Error{"the ions of the Monte Carlo spectrum: " + refusal};
    if (std::string refusal = transport::ThreadsRefusal(settings.threads); !refusal.empty())
        return calc::Error{"the threads of the Monte Carlo spectrum: " + refusal};
    calc::Result<Spectrum> analytic = Simulate(sample, setup);
    if (!analytic) return calc::Error{analytic.error()};

    const transport::ScatteringAngle angles;
    calc::Result<transport::Target> target = TargetOf(sample, angles);
    if (!target) return calc::Error{target.error()};
    const Run run(sample, setup, settings, *target, angles);
    const std::size_t channels = run.channels();
    const std::size_t bytes = (run.Pairs() + 1) * channels * sizeof(transport::ExactSum);
    if (bytes > MaxThreadBytes)
        return calc::Error{"the Monte Carlo spectrum of " + std::to_string(channels) +
                           " channels and " + std::to_string(run.Pairs()) +
                           " isotopes would take more than 1 GiB a thread: give fewer channels"};
    const std::size_t workers = std::min(transport::WorkerCount(settings.threads, settings.ions),
                                         std::max<std::size_t>(1, MaxRunBytes / bytes));
    MonteCarloSpectrum out;
    std::vector<Counts> counts(workers);
    for (Counts& c : counts) {
        c.sums.resize(run.Pairs() * channels);
        c.squares.resize(channels);
    }
    const auto ionsStarted = std::chrono::steady_clock::now();
    const transport::OrderedRun done = transport::RunInOrder(
        settings.ions, workers, settings.cancel, settings.progress,
        [&](std::size_t worker, std::uint64_t ion) { run.Follow(ion, counts[worker]); });
    out.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - ionsStarted).count();
    for (std::size_t w = 1; w < workers; ++w) {
        for (std::size_t i = 0; i < counts[0].sums.size(); ++i)
            counts[0].sums[i].Merge(counts[w].sums[i]);
        for (std::size_t i = 0; i < channels; ++i) counts[0].squares[i].Merge(counts[w].squares[i]);
    }

    out.ions = done.followed;
    out.partial = done.partial;
    Spectrum& s = out.spectrum;
    s.edgesKeV = analytic->edgesKeV;
    s.edges = analytic->edges;
    s.notes = analytic->notes;
    s.total.assign(channels, 0.0);
    out.standardError.assign(channels, 0.0);
    const double followed = static_cast<double>(done.followed);
    // each ion stands for fluence / followed ions of the beam, into the solid angle (Eq. 17)
    const double scale = followed > 0 ? setup.ions * setup.solidAngleMsr * 1e-3 / followed : 0;
    std::vector<transport::ExactSum> total(channels);
    std::vector<Partial> layers, isotopes, elements;
    std::map<std::string, std::size_t> isotopeAt, elementAt;
    for (std::size_t j = 0; j < sample.size(); ++j)
        layers.push_back(
            Partial{LayerName(j, sample[j]), PartialKind::Layer, std::vector<double>(channels)});
    for (std::size_t p = 0; p < run.Pairs(); ++p) {
        const Pair& t = run.PairAt(p);
        const std::string iso = IsotopeName(t.isotope);
        const std::string symbol(physics::Element(t.isotope.z).symbol);
        if (isotopeAt.try_emplace(iso, isotopes.size()).second)
            isotopes.push_back(Partial{iso, PartialKind::Isotope, std::vector<double>(channels)});
        if (elementAt.try_emplace(symbol, elements.size()).second)
            elements.push_back(
                Partial{symbol, PartialKind::Element, std::vector<double>(channels)});
        for (std::size_t c = 0; c < channels; ++c) {
            const transport::ExactSum& sum = counts[0].sums[p * channels + c];
            total[c].Merge(sum);
            const double v = sum.Value() * scale;
            layers[t.layer].counts[c] += v;
            isotopes[isotopeAt[iso]].counts[c] += v;
            elements[elementAt[symbol]].counts[c] += v;
        }
    }
    for (std::size_t c = 0; c < channels; ++c) {
        const double sum = total[c].Value();
        s.total[c] = sum * scale;
        if (followed > 0) {
            const double variance = counts[0].squares[c].Value() - sum * sum / followed;
            out.standardError[c] = scale * std::sqrt(std::max(0.0, variance));
        }
    }
    for (auto* group : {&layers, &isotopes, &elements})
        for (Partial& p : *group) s.partials.push_back(std::move(p));
    // pile-up as the analytic spectrum adds it, to the counts followed
    if (const double p = PileUpProbability(setup.countRate, setup.pulsePairTimeUs); p > 0) {
        std::vector<double> piled = PileUpCounts(s.total, s.edgesKeV, p);
        for (Partial& partial : s.partials)
            for (double& c : partial.counts) c *= 1 - 2 * p;
        for (std::size_t c = 0; c < channels; ++c) {
            s.total[c] = s.total[c] * (1 - 2 * p) + piled[c];
            out.standardError[c] *= 1 - 2 * p;
        }
        s.partials.push_back(Partial{"pile-up", PartialKind::PileUp, std::move(piled)});
    }
    return out;
}

}  // namespace alpharange::ion_beam
