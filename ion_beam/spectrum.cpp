#include "ion_beam/spectrum.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

constexpr double GramsPerU = 1.66053906660e-24;
constexpr double SigmaPerFwhm = 1 / 2.3548200450309493;
constexpr double Degree = std::numbers::pi / 180;
constexpr double Helium4AtomU = 4.002603254;
constexpr double Helium3AtomU = 3.016029322;

// The ion's passage through one layer's material. Tables are of helium-4; an ion of another mass
// has helium-4's stopping at the same velocity, i.e. at energy E scale (scale = m(4He) / m).
struct Medium {
    const calc::Table* table = nullptr;
    const calc::Straggling* straggling = nullptr;
    double scale = 1;

    // The energy left after a path of massPath g/cm2 from energy e (MeV); 0 when the ion stops.
    double After(double e, double massPath) const {
        if (!(e > 0)) return 0;
        if (massPath <= 0) return e;
        const double left =
            calc::RangeAt(*table, std::min(e * scale, table->MaxEnergy())) / scale - massPath;
        if (!(left > 0)) return 0;
        return calc::EnergyForRangeUnchecked(*table, left * scale) / scale;
    }
    // The variance (MeV^2) of the energy e1 reached from e0 with variance var (Bohr's straggling
    // with the Lindhard-Scharff correction along the way, calc/straggling.h).
    double Variance(double e0, double var, double e1) const {
        if (straggling == nullptr || !(e1 > 0) || e1 >= e0) return var;
        const double lo = table->MinEnergy();
        const double a = std::clamp(e0 * scale, lo, table->MaxEnergy());
        const double b = std::clamp(e1 * scale, lo, a);
        return straggling->ExitVarianceMeV2(a, var * scale * scale, b) / (scale * scale);
    }
};

// Where the ion is, one depth of one layer for one isotope: the energy in, and the energy
// detected with its variance.
struct Point {
    double energyIn = 0;  // MeV; 0 when the beam does not get there
    double detected = 0;  // MeV; 0 when nothing gets out
    double variance = 0;  // MeV^2 of the detected energy, beam spread and straggling
};

struct Path {
    std::vector<Medium> media;      // one a layer
    std::vector<double> thickness;  // g/cm2 along the normal
    std::vector<double> topEnergy;  // MeV of the beam at each layer's front
    std::vector<double> topVariance;
    double inFactor = 1;   // 1 / cos alpha
    double outFactor = 1;  // 1 / cos beta
    bool straggling = true;

    Point At(std::size_t layer, double depth, double k) const {
        Point p;
        const Medium& m = media[layer];
        p.energyIn = m.After(topEnergy[layer], depth * inFactor);
        if (!(p.energyIn > 0)) return p;
        double var = straggling ? m.Variance(topEnergy[layer], topVariance[layer], p.energyIn)
                                : topVariance[layer];
        double e = k * p.energyIn;
        var *= k * k;
        double next = m.After(e, depth * outFactor);
        if (straggling) var = m.Variance(e, var, next);
        e = next;
        for (std::size_t l = layer; l-- > 0 && e > 0;) {
            next = media[l].After(e, thickness[l] * outFactor);
            if (straggling) var = media[l].Variance(e, var, next);
            e = next;
        }
        p.detected = e;
        p.variance = var;
        return p;
    }
};

double Phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

// The integral from -infinity to u of the cumulative Gaussian of standard deviation s.
double IntegratedPhi(double u, double s) {
    if (s <= 0) return std::max(u, 0.0);
    const double t = u / s;
    return u * Phi(t) + s * std::exp(-0.5 * t * t) / std::sqrt(2 * std::numbers::pi);
}

// The share of a box spread evenly over [a, b] and then by a Gaussian of deviation s that lies
// below e (all keV).
double BoxBelow(double e, double a, double b, double s) {
    if (b - a <= 1e-9 * std::max(1.0, s)) {
        const double m = 0.5 * (a + b);
        return s > 0 ? Phi((e - m) / s) : (e >= m ? 1.0 : 0.0);
    }
    return (IntegratedPhi(e - a, s) - IntegratedPhi(e - b, s)) / (b - a);
}

// Adds counts spread over the box [a, b] keV, smoothed by deviation s keV, to the channels whose
// boundaries are edges.
void Deposit(std::vector<double>& channels, const std::vector<double>& edges, double counts,
             double a, double b, double s) {
    // Past 6 deviations a Gaussian holds less than 1e-9 of its counts.
    const double lo = a - 6 * s, hi = b + 6 * s;
    auto first = std::upper_bound(edges.begin(), edges.end(), lo);
    if (first != edges.begin()) --first;
    auto last = std::lower_bound(edges.begin(), edges.end(), hi);
    if (last == edges.end()) --last;
    std::size_t c = static_cast<std::size_t>(first - edges.begin());
    const std::size_t end = static_cast<std::size_t>(last - edges.begin());
    double below = BoxBelow(edges[c], a, b, s);
    for (; c < end && c < channels.size(); ++c) {
        const double next = BoxBelow(edges[c + 1], a, b, s);
        channels[c] += counts * (next - below);
        below = next;
    }
}

std::string LayerName(std::size_t k, const SampleLayer& l) {
    return "layer " + std::to_string(k + 1) + " (" + l.name + ")";
}

}  // namespace

double ChannelAt(const Calibration& c, double keV) {
    const double a = c.quadraticKeV, b = c.slopeKeVPerChannel, d = c.offsetKeV - keV;
    if (a == 0) return b != 0 ? -d / b : std::nan("");
    // the root at or above 0 of a x^2 + b x + d, in the form that keeps its digits
    const double disc = b * b - 4 * a * d;
    if (!(disc >= 0)) return std::nan("");
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    if (q == 0) return std::nan("");
    // the root on the rising side of the parabola
    for (const double x : {d / q, q / a})
        if (x >= 0 && b + 2 * a * x > 0) return x;
    return std::nan("");
}

calc::Result<void> CheckExperiment(const Experiment& s) {
    const auto finitePositive = [](double v) { return std::isfinite(v) && v > 0; };
    if (!finitePositive(s.energyMeV)) return calc::Error{"the beam energy must be above 0"};
    if (!(s.ionMassNumber == 3 || s.ionMassNumber == 4))
        return calc::Error{"the ion is helium-3 or helium-4: give 3 or 4"};
    if (!(s.thetaDeg > 90 && s.thetaDeg < 180))
        return calc::Error{"a backscattering angle lies above 90 and below 180 degrees"};
    if (!(s.alphaDeg >= 0 && s.alphaDeg < 90))
        return calc::Error{"the incidence angle must be from 0 to below 90 degrees"};
    const double beta =
        ExitAngle(s.geometry, s.thetaDeg * Degree, s.alphaDeg * Degree, s.phiDeg * Degree);
    if (!(beta < std::numbers::pi / 2 - 1e-9))
        return calc::Error{"the exit angle is " + std::to_string(beta / Degree) +
                           " degrees: the detector does not see the sample's surface"};
    if (!finitePositive(s.solidAngleMsr)) return calc::Error{"the solid angle must be above 0"};
    if (!finitePositive(s.ions)) return calc::Error{"the fluence must be above 0"};
    if (s.channels < 1 || s.channels > 1 << 20)
        return calc::Error{"the channels must be from 1 to 1048576"};
    if (!(std::isfinite(s.resolutionFwhmKeV) && s.resolutionFwhmKeV >= 0) ||
        !(std::isfinite(s.energySpreadFwhmKeV) && s.energySpreadFwhmKeV >= 0))
        return calc::Error{"a resolution or an energy spread must be 0 or above"};
    for (int ch = 0; ch <= s.channels; ++ch) {
        const double e = s.calibration.EnergyKeV(ch);
        if (!std::isfinite(e) || e < 0)
            return calc::Error{"the calibration maps channel " + std::to_string(ch) +
                               " to a negative energy"};
        if (ch > 0 && !(e > s.calibration.EnergyKeV(ch - 1)))
            return calc::Error{"the calibration's energy does not rise at channel " +
                               std::to_string(ch)};
    }
    return {};
}

calc::Result<Spectrum> Simulate(const std::vector<SampleLayer>& sample, const Experiment& setup) {
    if (auto ok = CheckExperiment(setup); !ok) return calc::Error{ok.error()};
    if (auto ok = CheckSample(sample); !ok) return calc::Error{ok.error()};
    // The tables are of helium-4, read at the energy of the same velocity.
    const double tableEnergy =
        setup.energyMeV * Helium4AtomU / (setup.ionMassNumber == 3 ? Helium3AtomU : Helium4AtomU);
    for (std::size_t k = 0; k < sample.size(); ++k) {
        const calc::Table& t = *sample[k].table;
        if (!(tableEnergy >= t.MinEnergy() && tableEnergy <= t.MaxEnergy()))
            return calc::Error{LayerName(k, sample[k]) + ": " +
                               calc::EnergyOutsideMessage(t, tableEnergy)};
    }
    const double theta = setup.thetaDeg * Degree, alpha = setup.alphaDeg * Degree;
    const double beta = ExitAngle(setup.geometry, theta, alpha, setup.phiDeg * Degree);
    const double ionMass = setup.ionMassNumber == 3 ? Helium3AtomU : Helium4AtomU;

    Path path;
    path.inFactor = 1 / std::cos(alpha);
    path.outFactor = 1 / std::cos(beta);
    path.straggling = setup.straggling;
    const double spread = setup.energySpreadFwhmKeV * SigmaPerFwhm / 1000;
    double e = setup.energyMeV, var = spread * spread;
    for (const SampleLayer& l : sample) {
        const Medium m{l.table, setup.straggling ? l.straggling : nullptr, Helium4AtomU / ionMass};
        path.media.push_back(m);
        const double t = l.substrate ? HUGE_VAL : l.MassThickness();
        path.thickness.push_back(t);
        path.topEnergy.push_back(e);
        path.topVariance.push_back(var);
        const double next = l.substrate ? 0 : m.After(e, t * path.inFactor);
        if (setup.straggling && next > 0) var = m.Variance(e, var, next);
        e = next;
    }

    Spectrum out;
    const int n = setup.channels;
    out.edgesKeV.resize(static_cast<std::size_t>(n) + 1);
    for (int ch = 0; ch <= n; ++ch)
        out.edgesKeV[static_cast<std::size_t>(ch)] = setup.calibration.EnergyKeV(ch);
    out.total.assign(static_cast<std::size_t>(n), 0.0);

    const double cut = setup.lowCutKeV / 1000;
    const double sigmaDetector = setup.resolutionFwhmKeV * SigmaPerFwhm;  // keV
    const double slope = out.edgesKeV[1] - out.edgesKeV[0];
    // The detected energy a slab may span: a fraction of the narrowest smoothing, and of a channel.
    const double step =
        std::max(0.02, sigmaDetector > 0 ? std::min(slope / 2, sigmaDetector / 3) : slope / 4);
    const double solidAngle = setup.solidAngleMsr * 1e-3;

    std::map<std::string, std::vector<double>> byIsotope, byElement;
    std::vector<std::string> isotopeOrder, elementOrder;
    for (std::size_t layer = 0; layer < sample.size(); ++layer) {
        const SampleLayer& l = sample[layer];
        std::vector<double> layerCounts(static_cast<std::size_t>(n), 0.0);
        const double atomsPerGram = 1 / (l.MeanAtomMassU() * GramsPerU);
        for (const LayerElement& el : l.elements) {
            const std::string symbol(physics::Element(el.z).symbol);
            for (const Isotope& iso : el.isotopes) {
                const KinematicFactors kf = KinematicFactor(ionMass, iso.massU, theta);
                if (kf.count == 0) continue;  // lighter than the ion: nothing comes back
                const double k = kf.k[0];
                const Collision collision{2, ionMass, el.z, iso.massU};
                const auto sigma = [&](double energy) {
                    return RutherfordMbPerSr(collision, energy, theta, k) * 1e-27 *
                           ScreeningFactor(setup.screening, collision, energy, theta, k);
                };
                const double share = el.atomFraction * iso.abundance * atomsPerGram;
                const Point front = path.At(layer, 0, k);
                if (front.detected > 0)
                    out.edges.push_back(Edge{IsotopeName(iso), static_cast<int>(layer) + 1, k,
                                             front.detected * 1000});
                if (!(front.detected > cut)) continue;
                // The depth at which the detected energy falls below the cut, or the layer's end.
                double xMax = path.thickness[layer];
                if (!(std::isfinite(xMax) && path.At(layer, xMax, k).detected > cut)) {
                    // bracketed by doubling from 1 ug/cm2, so that a layer however thick is cut
                    // where the signal ends and not where 60 halvings of its thickness reach
                    double lo = 0, hi = 1e-6;
                    while (hi < xMax && path.At(layer, hi, k).detected > cut) {
                        lo = hi;
                        hi *= 2;
                    }
                    hi = std::min(hi, xMax);
                    for (int it = 0; it < 60; ++it) {
                        const double mid = 0.5 * (lo + hi);
                        (path.At(layer, mid, k).detected > cut ? lo : hi) = mid;
                    }
                    xMax = lo;
                }
                std::vector<double> counts(static_cast<std::size_t>(n), 0.0);
                const double span = (front.detected - path.At(layer, xMax, k).detected) * 1000;
                double dx = xMax / std::clamp(std::ceil(span / step), 1.0, 1e6);
                double x = 0;
                Point a = front;
                while (x < xMax) {
                    const double x1 = std::min(xMax, x + dx);
                    const Point b = path.At(layer, x1, k);
                    const double eMid = path.media[layer].After(path.topEnergy[layer],
                                                                0.5 * (x + x1) * path.inFactor);
                    if (!(b.energyIn > 0) || !(eMid > 0)) break;
                    const double meanSigma =
                        (sigma(a.energyIn) + 4 * sigma(eMid) + sigma(b.energyIn)) / 6;
                    const double yield =
                        setup.ions * solidAngle * meanSigma * share * (x1 - x) * path.inFactor;
                    const double s = std::sqrt(0.5 * (a.variance + b.variance) * 1e6 +
                                               sigmaDetector * sigmaDetector);
                    Deposit(counts, out.edgesKeV, yield, b.detected * 1000, a.detected * 1000, s);
                    // The next slab as thick as makes its detected span about one step, or a third
                    // of the smoothing there, which grows with the straggling.
                    const double spanKeV = (a.detected - b.detected) * 1000;
                    const double wanted = std::max(step, s / 2);
                    if (spanKeV > 0) dx = std::clamp(dx * wanted / spanKeV, 0.5 * dx, 2 * dx);
                    x = x1;
                    a = b;
                }
                const std::string name = IsotopeName(iso);
                for (auto* group : {&byIsotope, &byElement}) {
                    const std::string& key = group == &byIsotope ? name : symbol;
                    auto [it, added] = group->try_emplace(key, std::vector<double>(counts.size()));
                    if (added) (group == &byIsotope ? isotopeOrder : elementOrder).push_back(key);
                    for (std::size_t c = 0; c < counts.size(); ++c) it->second[c] += counts[c];
                }
                for (std::size_t c = 0; c < counts.size(); ++c) layerCounts[c] += counts[c];
            }
        }
        for (std::size_t c = 0; c < layerCounts.size(); ++c) out.total[c] += layerCounts[c];
        out.partials.push_back(Partial{LayerName(layer, l), PartialKind::Layer, layerCounts});
        for (const LayerElement& el : l.elements) {
            if (setup.energyMeV > NonRutherfordOnsetMeV(el.z)) {
                const std::string symbol(physics::Element(el.z).symbol);
                std::string note = "the cross section of " + symbol +
                                   " departs from Rutherford's above about " +
                                   std::to_string(NonRutherfordOnsetMeV(el.z)).substr(0, 4) +
                                   " MeV; its yield here is Rutherford's";
                if (std::find(out.notes.begin(), out.notes.end(), note) == out.notes.end())
                    out.notes.push_back(std::move(note));
            }
        }
    }
    for (const std::string& name : isotopeOrder)
        out.partials.push_back(Partial{name, PartialKind::Isotope, byIsotope[name]});
    for (const std::string& name : elementOrder)
        out.partials.push_back(Partial{name, PartialKind::Element, byElement[name]});
    return out;
}

}  // namespace alpharange::ion_beam
