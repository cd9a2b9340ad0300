/*
 * Computes the energy spectrum of helium ions scattered back from a layered sample. A run is first
 * checked in full, so the numerical part can rely on rising channel edges, an exit direction that
 * leaves the surface and a beam energy inside the stopping tables. Then, for each isotope of each
 * layer, the layer is cut into thin slabs; each slab's yield becomes a box between two detected
 * energies, smoothed by one Gaussian and added to the channels. The counts are gathered by layer,
 * isotope and element, and pile-up is applied last to the finished total. Path energies are in
 * MeV, channel edges and deviations in keV.
 */
#include "ion_beam/spectrum.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "calc/columns.h"
#include "ion_beam/pile_up.h"
#include "ion_beam/portable_math.h"
#include "ion_beam/smoothed_box.h"
#include "ion_beam/straight_path.h"
#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

constexpr double GramsPerU = 1.66053906660e-24;
// A Gaussian's full width at half maximum is 2 sqrt(2 ln 2) deviations, so a width of 15 keV is a
// deviation of about 6.37 keV.
constexpr double SigmaPerFwhm = 1 / 2.3548200450309493;
constexpr double Degree = std::numbers::pi / 180;

}  // namespace

// The index counts from 0 and the label from 1. The same label opens error messages and names the
// layer's partial spectrum.
std::string LayerName(std::size_t k, const SampleLayer& l) {
    return "layer " + std::to_string(k + 1) + " (" + l.name + ")";
}

// Inverts the calibration by solving a x^2 + b x + d = 0 for a fractional channel, NaN when no
// channel fits. With offset 20, slope 2 and no quadratic term, 100 keV gives d = -80 and channel
// 40; a quadratic term of 0.001 moves it to about 39.2, the other root, near -2039, being dropped
// as negative.
double ChannelAt(const Calibration& c, double keV) {
    const double a = c.quadraticKeV, b = c.slopeKeVPerChannel, d = c.offsetKeV - keV;
    if (a == 0) return b != 0 ? -d / b : std::nan("");
    // the root at or above 0 of a x^2 + b x + d, in the form that keeps its digits
    const double disc = b * b - 4 * a * d;
    // Negative when the parabola never reaches keV; the negated test also turns a NaN input away.
    if (!(disc >= 0)) return std::nan("");
    // copysign gives the root b's sign, so two numbers of like sign are added and no digits
    // cancel. The two solutions are then d / q and q / a.
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    // With a not 0, q is 0 only when b and d both are, and d / q would be 0 / 0.
    if (q == 0) return std::nan("");
    // the root on the rising side of the parabola
    for (const double x : {d / q, q / a})
        if (x >= 0 && b + 2 * a * x > 0) return x;
    return std::nan("");
}

// The first entry for the element wins and holds at all energies; other elements get the linear
// law. With 15 keV and 2 keV per MeV, 1500 keV gives 18 keV.
double DetectorFwhmKeV(const Experiment& setup, int z, double keV) {
    for (const ElementResolution& r : setup.elementResolutions)
        if (r.z == z) return r.fwhmKeV;
    return setup.resolutionFwhmKeV + setup.resolutionKeVPerMeV * keV / 1000;
}

// The deviation, in radians, of the scattering angle over the detector's opening and the beam
// spot, added in squares. A uniform disc has a deviation of a quarter of its diameter along one
// axis, hence the 4: a detector of 10 mm at 100 mm gives 0.025. The spot is stretched along the
// surface by 1 / cos(alpha) and foreshortened by the exit cosine. Without a distance the result is
// 0, which switches the geometric term off in Simulate.
double GeometricAngleDeviation(const Experiment& s) {
    if (!(s.detectorDistanceMm > 0)) return 0;
    const double alpha = s.alphaDeg * Degree;
    const double cosBeta = ExitCosine(s.geometry, s.thetaDeg * Degree, alpha, s.phiDeg * Degree);
    const double detector = s.detectorDiameterMm / (4 * s.detectorDistanceMm);
    const double spot = s.beamSpotMm * cosBeta / (4 * s.detectorDistanceMm * Cosine(alpha));
    return std::sqrt(detector * detector +
                     spot * spot);  // not hypot: the same bits in every C library
}

// Returns the first rule broken. Most limits are written as a negated comparison so that NaN,
// which fails every ordering, is refused too. The angles are checked before the exit angle is
// worked out from them.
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
    // The margin keeps the exit cosine above 0, since the way out is lengthened by its reciprocal.
    if (!(beta < std::numbers::pi / 2 - 1e-9))
        return calc::Error{"the exit angle is " + std::to_string(beta / Degree) +
                           " degrees: the detector does not see the sample's surface"};
    if (!finitePositive(s.solidAngleMsr)) return calc::Error{"the solid angle must be above 0"};
    if (!finitePositive(s.ions)) return calc::Error{"the fluence must be above 0"};
    // Bounds the calibration loop below and the arrays Simulate allocates; at least one channel is
    // needed because Simulate takes its slab step from the first channel's width.
    if (s.channels < 1 || s.channels > 1 << 20)
        return calc::Error{"the channels must be from 1 to 1048576"};
    if (!(std::isfinite(s.resolutionFwhmKeV) && s.resolutionFwhmKeV >= 0) ||
        !(std::isfinite(s.energySpreadFwhmKeV) && s.energySpreadFwhmKeV >= 0))
        return calc::Error{"a resolution or an energy spread must be 0 or above"};
    const auto atLeast0 = [](double v) { return std::isfinite(v) && v >= 0; };
    if (!atLeast0(s.resolutionKeVPerMeV))
        return calc::Error{"the resolution's growth with energy must be 0 or above"};
    for (const ElementResolution& r : s.elementResolutions)
        if (!(r.z >= 1 && r.z <= 92) || !atLeast0(r.fwhmKeV))
            return calc::Error{"an element's resolution must be 0 or above"};
    if (!atLeast0(s.detectorDiameterMm) || !atLeast0(s.detectorDistanceMm) ||
        !atLeast0(s.beamSpotMm))
        return calc::Error{
            "the detector's diameter and distance and the beam spot must be 0 or "
            "above"};
    // Without the distance GeometricAngleDeviation returns 0, and the diameter or spot given would
    // have no effect.
    if ((s.detectorDiameterMm > 0 || s.beamSpotMm > 0) && !(s.detectorDistanceMm > 0))
        return calc::Error{"a detector diameter or a beam spot needs the detector's distance"};
    if (!atLeast0(s.countRate) || !(std::isfinite(s.pulsePairTimeUs) && s.pulsePairTimeUs > 0))
        return calc::Error{"the count rate must be 0 or above and the pulse-pair time above 0"};
    // The rate is per second and the time in microseconds, so 50000 and 4 make a product of 0.2,
    // shown as "0.200".
    if (PileUpProbability(s.countRate, s.pulsePairTimeUs) > FirstOrderPileUpLimit)
        return calc::Error{"the count rate times the pulse-pair time is " +
                           std::to_string(s.countRate * s.pulsePairTimeUs * 1e-6).substr(0, 5) +
                           ": first-order pile-up holds up to 0.1"};
    // Runs to s.channels inclusive because the boundaries are one more than the channels.
    for (int ch = 0; ch <= s.channels; ++ch) {
        const double e = s.calibration.EnergyKeV(ch);
        if (!std::isfinite(e) || e < 0)
            return calc::Error{"the calibration maps channel " + std::to_string(ch) +
                               " to a negative energy"};
        // DepositSmoothedBox finds its channels by binary search over these edges, which works
        // only if they rise.
        if (ch > 0 && !(e > s.calibration.EnergyKeV(ch - 1)))
            return calc::Error{"the calibration's energy does not rise at channel " +
                               std::to_string(ch)};
    }
    return {};
}

// Checks all that Simulate needs before it starts; Simulate calls it first itself.
calc::Result<void> CheckSimulation(const std::vector<SampleLayer>& sample,
                                   const Experiment& setup) {
    if (auto ok = CheckExperiment(setup); !ok) return calc::Error{ok.error()};
    if (auto ok = CheckSample(sample); !ok) return calc::Error{ok.error()};
    // The tables are of helium-4, read at the energy of the same velocity.
    const double tableEnergy =
        setup.energyMeV * Helium4AtomU / (setup.ionMassNumber == 3 ? Helium3AtomU : Helium4AtomU);
    // A helium-3 beam of 2 MeV has the velocity of helium-4 at about 2.65 MeV, so it is that
    // energy each layer's table must cover, both ends included.
    for (std::size_t k = 0; k < sample.size(); ++k) {
        const calc::Table& t = *sample[k].table;
        if (!(tableEnergy >= t.MinEnergy() && tableEnergy <= t.MaxEnergy()))
            return calc::Error{LayerName(k, sample[k]) + ": " +
                               calc::EnergyOutsideMessage(t, tableEnergy)};
    }
    return {};
}

// Sums the slabs' yields into counts for one isotope at a time, then into the layer, isotope,
// element and total spectra. The partials come out in that order: layers, isotopes, elements, then
// pile-up if there is any.
calc::Result<Spectrum> Simulate(const std::vector<SampleLayer>& sample, const Experiment& setup) {
    if (auto ok = CheckSimulation(sample, setup); !ok) return calc::Error{ok.error()};
    const double theta = setup.thetaDeg * Degree, alpha = setup.alphaDeg * Degree;
    const double ionMass = setup.ionMassNumber == 3 ? Helium3AtomU : Helium4AtomU;

    const StraightPath path = MakeStraightPath(sample, setup);

    Spectrum out;
    const int n = setup.channels;
    out.edgesKeV.resize(static_cast<std::size_t>(n) + 1);
    for (int ch = 0; ch <= n; ++ch)
        out.edgesKeV[static_cast<std::size_t>(ch)] = setup.calibration.EnergyKeV(ch);
    out.total.assign(static_cast<std::size_t>(n), 0.0);

    // In MeV, to compare with the detected energies of the path.
    const double cut = setup.lowCutKeV / 1000;
    // The width of the first channel stands for all of them when the slab step is chosen.
    const double slope = out.edgesKeV[1] - out.edgesKeV[0];
    // The detected energy a slab may span: a fraction of the narrowest smoothing, and of a channel.
    const auto StepFor = [slope](double sigmaDetector) {
        // With channels of 2 keV and a deviation of 6.37 keV the step is min(1, 2.12) = 1 keV;
        // without detector smoothing it is 0.5 keV. The floor of 0.02 keV bounds the number of
        // slabs.
        return std::max(0.02,
                        sigmaDetector > 0 ? std::min(slope / 2, sigmaDetector / 3) : slope / 4);
    };
    const double step = StepFor(setup.resolutionFwhmKeV * SigmaPerFwhm);
    const double angleDeviation = GeometricAngleDeviation(setup);
    const double solidAngle = setup.solidAngleMsr * 1e-3;

    // The maps sort by name, so the two order lists keep the order in which isotopes and elements
    // first appear.
    std::map<std::string, std::vector<double>> byIsotope, byElement;
    std::vector<std::string> isotopeOrder, elementOrder;
    for (std::size_t layer = 0; layer < sample.size(); ++layer) {
        const SampleLayer& l = sample[layer];
        std::vector<double> layerCounts(static_cast<std::size_t>(n), 0.0);
        // For a mean atomic mass of 197 u this is about 3.06e21 atoms per gram.
        const double atomsPerGram = 1 / (l.MeanAtomMassU() * GramsPerU);
        for (const LayerElement& el : l.elements) {
            const std::string symbol(physics::Element(el.z).symbol);
            for (const Isotope& iso : el.isotopes) {
                const KinematicFactors kf = KinematicFactor(ionMass, iso.massU, theta);
                if (kf.count == 0) continue;  // lighter than the ion: nothing comes back
                const double k = kf.k[0];
                const Collision collision{2, ionMass, el.z, iso.massU};
                const ScreenedCrossSection crossSection(setup.screening, collision, theta, k);
                const auto sigma = [&](double energy) { return crossSection.Cm2PerSr(energy); };
                // Atoms of this one isotope in a gram of the layer.
                const double share = el.atomFraction * iso.abundance * atomsPerGram;
                // The detector's deviation for this element at a detected energy (keV).
                const auto detector = [&](double keV) {
                    return DetectorFwhmKeV(setup, el.z, keV) * SigmaPerFwhm;
                };
                // An element may have a sharper resolution than the general one and then needs
                // thinner slabs. The value at 0 keV is the smallest, as the growth with energy is
                // never negative.
                const double ownStep =
                    setup.elementResolutions.empty() ? step : StepFor(detector(0));
                // The variance (keV^2) the spread of scattering angles adds at a depth: the change
                // of the detected energy with the angle, through K and the way out, squared.
                const auto geometric = [&](double depth) {
                    if (!(angleDeviation > 0)) return 0.0;
                    // central differences; one-sided where one side leaves the geometry (theta
                    // at 180 degrees, the exit at 90)
                    const double h = 1e-4;
                    double e[3];
                    bool valid[3];
                    for (int side = 0; side < 3; ++side) {
                        const double t = theta + (side - 1) * h;
                        const KinematicFactors f = KinematicFactor(ionMass, iso.massU, t);
                        const double cosBeta =
                            ExitCosine(setup.geometry, t, alpha, setup.phiDeg * Degree);
                        // A side counts only if its angle stays below 180 degrees, the ion still
                        // scatters and it still leaves the surface.
                        valid[side] = t < std::numbers::pi && f.count > 0 && cosBeta > 0;
                        e[side] =
                            valid[side] ? path.At(layer, depth, f.k[0], 1 / cosBeta).detected : 0;
                    }
                    const int lo = valid[0] ? 0 : 1, hi = valid[2] ? 2 : 1;
                    // No slope can be formed from the middle point alone.
                    if (lo == hi || !valid[1]) return 0.0;
                    // Two valid sides divide by 2h, one by h; the 1000 makes it keV per radian. A
                    // slope of 100 keV per radian and a deviation of 0.025 add 6.25 keV^2.
                    const double slopeKeV = (e[hi] - e[lo]) / ((hi - lo) * h) * 1000;
                    return slopeKeV * slopeKeV * angleDeviation * angleDeviation;
                };
                const PathPoint front = path.At(layer, 0, k);
                // An edge is recorded even when it lies at or below the cut; its depth scale then
                // stays empty.
                if (front.detected > 0)
                    out.edges.push_back(Edge{IsotopeName(iso),
                                             static_cast<int>(layer) + 1,
                                             k,
                                             front.detected * 1000,
                                             {}});
                // An isotope left out here adds nothing to the isotope and element partials, while
                // its layer still gets a partial.
                if (!(front.detected > cut)) continue;
                // The depth at which the detected energy falls below the cut, or the layer's end.
                const double xMax = path.SignalDepth(layer, k, cut);
                // With a cut of 0 or above, reaching this line means the edge was just pushed, so
                // the last one is this isotope's. No edge is added while the reference is in use.
                Edge& edge = out.edges.back();
                const double tfuPerGram = 1 / TfuToMassThickness(1, l.MeanAtomMassU());
                for (int q = 0; q < DepthScalePoints; ++q) {
                    // Evenly spaced from the layer's top to xMax, both included.
                    const double depth = xMax * q / (DepthScalePoints - 1);
                    edge.depthScale.push_back(
                        {depth * tfuPerGram, depth, path.At(layer, depth, k).detected * 1000});
                }
                std::vector<double> counts(static_cast<std::size_t>(n), 0.0);
                const double span = (front.detected - path.At(layer, xMax, k).detected) * 1000;
                // First guess of the slab thickness, as if detected energy fell evenly with depth:
                // a span of 300 keV at a step of 1 keV starts with 300 slabs. The loop then adapts
                // it.
                double dx = xMax / std::clamp(std::ceil(span / ownStep), 1.0, 1e6);
                double x = 0;
                // a is the slab's shallow face and b its deep one; each b becomes the next a, so a
                // face is worked out once.
                PathPoint a = front;
                double geometricA = geometric(0);
                while (x < xMax) {
                    // Clipping to xMax makes the last slab end exactly there, which also ends the
                    // loop.
                    const double x1 = std::min(xMax, x + dx);
                    const PathPoint b = path.At(layer, x1, k);
                    const double eMid = path.media[layer].After(path.topEnergy[layer],
                                                                0.5 * (x + x1) * path.inFactor);
                    // The ion has come to rest within this slab; the counts of the slabs above it
                    // are kept.
                    if (!(b.energyIn > 0) || !(eMid > 0)) break;
                    // Simpson's rule over the slab, as the cross section rises steeply while the
                    // ion slows. For a 1/E^2 law and energies 2, 1.5 and 1 it gives 0.505 where
                    // the exact mean is 0.5.
                    const double meanSigma =
                        (sigma(a.energyIn) + 4 * sigma(eMid) + sigma(b.energyIn)) / 6;
                    // Ions times steradians times cm2 per steradian times atoms per gram times
                    // g/cm2 along the slanted way in, which inFactor lengthens.
                    const double yield =
                        setup.ions * solidAngle * meanSigma * share * (x1 - x) * path.inFactor;
                    const double geometricB = geometric(x1);
                    const double d = detector(0.5 * (a.detected + b.detected) * 1000);
                    // Independent spreads add as variances, those of the two faces averaged; 1e6
                    // takes MeV^2 to keV^2. Path variances of 3e-5 and 5e-5 give 40, a detector
                    // deviation of 6 gives 36, a geometric mean term of 5 makes 81, so s is 9 keV.
                    const double s = std::sqrt(0.5 * (a.variance + b.variance) * 1e6 + d * d +
                                               0.5 * (geometricA + geometricB));
                    geometricA = geometricB;
                    // Ions from the deep face arrive with less energy, so b is the box's lower
                    // end.
                    DepositSmoothedBox(counts, out.edgesKeV, yield, b.detected * 1000,
                                       a.detected * 1000, s);
                    // The next slab as thick as makes its detected span about one step, or a third
                    // of the smoothing there, which grows with the straggling.
                    const double spanKeV = (a.detected - b.detected) * 1000;
                    const double wanted = std::max(ownStep, s / 2);
                    // One change is held between half and double, so a single odd slab cannot
                    // throw the step off: a slab spanning 4 keV where 1 is wanted asks for a
                    // quarter and gets half. With no span there is nothing to scale by, and dx
                    // stays.
                    if (spanKeV > 0) dx = std::clamp(dx * wanted / spanKeV, 0.5 * dx, 2 * dx);
                    x = x1;
                    a = b;
                }
                const std::string name = IsotopeName(iso);
                for (auto* group : {&byIsotope, &byElement}) {
                    const std::string& key = group == &byIsotope ? name : symbol;
                    // A name met again in a deeper layer finds its array and adds to it, so each
                    // isotope and element ends with one partial over the whole sample.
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
                // The text depends on the element alone, so one found in several layers is noted
                // once.
                if (std::find(out.notes.begin(), out.notes.end(), note) == out.notes.end())
                    out.notes.push_back(std::move(note));
            }
        }
    }
    for (const std::string& name : isotopeOrder)
        out.partials.push_back(Partial{name, PartialKind::Isotope, byIsotope[name]});
    for (const std::string& name : elementOrder)
        out.partials.push_back(Partial{name, PartialKind::Element, byElement[name]});
    // The piled counts must be made from the total before it is reduced. Every partial shrinks by
    // the same factor as the total, 0.96 for p = 0.02, so the layers plus the pile-up partial
    // still add up to the total.
    if (const double p = PileUpProbability(setup.countRate, setup.pulsePairTimeUs); p > 0) {
        std::vector<double> piled = PileUpCounts(out.total, out.edgesKeV, p);
        for (Partial& partial : out.partials)
            for (double& c : partial.counts) c *= 1 - 2 * p;
        for (std::size_t c = 0; c < out.total.size(); ++c)
            out.total[c] = out.total[c] * (1 - 2 * p) + piled[c];
        out.partials.push_back(Partial{"pile-up", PartialKind::PileUp, std::move(piled)});
    }
    return out;
}

}  // namespace alpharange::ion_beam
