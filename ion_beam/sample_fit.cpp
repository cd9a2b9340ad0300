/*
 * Fits named values of a sample and an experiment to a measured spectrum. Each name becomes a
 * Binding, which knows where its value lives, and a FitParameter with the starting value and
 * bounds; the two lists run in the same order. FitSpectrum then varies plain numbers, and the
 * model writes them through the bindings into fresh copies of the sample and the experiment and
 * simulates those. The best values are written the same way into the result.
 */
#include "ion_beam/sample_fit.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "calc/message_text.h"
#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

// Where a named value lives in a sample and an experiment.
struct Binding {
    FitQuantity quantity;
    // Takes the sample and the experiment as arguments instead of holding a reference, because the
    // same binding writes to the copy of every trial and to the final result.
    std::function<double&(std::vector<SampleLayer>&, Experiment&)> at;
    bool positive = true;      // must stay above 0
    double minStep = 0;        // of the derivatives, for a value that may start at 0
    double lower = -HUGE_VAL;  // for a value that may be 0 but not below
    // Where a value is not one number of the sample (a ratio of atoms): how it is read and set,
    // in place of at.
    std::function<double(const std::vector<SampleLayer>&)> get;
    // Whether set is filled decides how a value is written, and whether get is filled how its
    // start is read, so a binding needs both of them or at.
    std::function<void(std::vector<SampleLayer>&, double)> set;
};

// "ratioN:EL": the atoms of element EL per atom of the other elements of layer N, whose ratios to
// each other stay as they are (the x of SiO_x); the layer's areal density of atoms stays too.
calc::Result<Binding> BindRatio(const std::string& name, const std::vector<SampleLayer>& sample) {
    const std::size_t colon = name.find(':');
    // "ratio" has five letters, so the digits run from index 5 to the colon: "ratio12:O" has its
    // colon at 7 and gives "12". Without a colon the digits are empty and the name is refused
    // below.
    const std::string digits = name.substr(5, colon == std::string::npos ? 0 : colon - 5);
    int layer = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), layer);
    const auto refuse = [&](const std::string& why) {
        return calc::Error{"--fit '" + calc::Quoted(name) + "': " + why, ErrorClass::Usage};
    };
    // from_chars stops at the first character that is no digit, so the end pointer has to be
    // compared: "ratio1x:O" would otherwise pass as layer 1.
    if (colon == std::string::npos || digits.empty() || r.ec != std::errc{} ||
        r.ptr != digits.data() + digits.size())
        return refuse("give ratioN:EL, e.g. ratio1:O (the atoms of O per other atom of layer 1)");
    if (layer < 1 || layer > static_cast<int>(sample.size()))
        return refuse("the sample has layers 1 to " + std::to_string(sample.size()));
    const std::size_t k = static_cast<std::size_t>(layer - 1);
    const std::optional<int> z = physics::AtomicNumberOf(name.substr(colon + 1));
    // The number of elements stands for "not found". An unknown symbol leaves z empty, the loop
    // does not run, and the same refusal follows.
    std::size_t at = sample[k].elements.size();
    for (std::size_t e = 0; z && e < sample[k].elements.size(); ++e)
        if (sample[k].elements[e].z == *z) at = e;
    if (at == sample[k].elements.size())
        return refuse("layer " + std::to_string(layer) + " (" + sample[k].name + ") has no '" +
                      calc::Quoted(name.substr(colon + 1)) + "'");
    // With a single element its fraction is 1, and the ratio f / (1 - f) would divide by zero.
    if (sample[k].elements.size() < 2)
        return refuse("layer " + std::to_string(layer) + " has no other element to be in ratio to");
    Binding b{{name, "atoms/atom",
               "atoms of " + name.substr(colon + 1) + " per other atom of layer " +
                   std::to_string(layer) + " (" + sample[k].name + ")"},
              {}};
    // An atom fraction of 2/3 for O in SiO2 reads as 2 atoms of O per other atom.
    b.get = [k, at](const std::vector<SampleLayer>& s) {
        const double f = s[k].elements[at].atomFraction;
        return f / (1 - f);
    };
    // the others' fractions as they are at the start, to keep their ratios
    std::vector<double> others;
    for (const LayerElement& e : sample[k].elements) others.push_back(e.atomFraction);
    const double othersSum = 1 - others[at];
    // The inverse of get: x = 2 gives the element 2/3 and leaves 1/3 to the others, split among
    // them as at the start, so the fractions still add up to 1. It works from the fractions
    // captured here and not from those in s, so repeated trials do not build up rounding.
    b.set = [k, at, others, othersSum](std::vector<SampleLayer>& s, double x) {
        for (std::size_t e = 0; e < others.size(); ++e)
            s[k].elements[e].atomFraction = e == at ? x / (1 + x) : others[e] / othersSum / (1 + x);
    };
    return b;
}

// Finds the binding of a name. The sample supplies the layers' number and names for checks and
// descriptions; the experiment supplies only the calibration slope, from which the steps of offset
// and quadratic are scaled.
calc::Result<Binding> Bind(const std::string& name, const std::vector<SampleLayer>& sample,
                           const Experiment& setup) {
    const auto is = [&](std::string_view n) { return name == n; };
    if (name.starts_with("ratio")) return BindRatio(name, sample);
    if (name.starts_with("thickness")) {
        const std::string digits = name.substr(9);
        int layer = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), layer);
        if (digits.empty() || r.ec != std::errc{} || r.ptr != digits.data() + digits.size() ||
            layer < 1 || layer > static_cast<int>(sample.size()))
            return calc::Error{"--fit '" + calc::Quoted(name) + "': the sample has layers 1 to " +
                                   std::to_string(sample.size()),
                               ErrorClass::Usage};
        const std::size_t k = static_cast<std::size_t>(layer - 1);
        if (sample[k].substrate)
            return calc::Error{"--fit '" + calc::Quoted(name) + "': layer " +
                                   std::to_string(layer) + " is a substrate, without thickness",
                               ErrorClass::Usage};
        // The layer is captured by index: a pointer into this sample would miss the copies that
        // the trials are run on.
        return Binding{
            {name, "1e15 at/cm2",
             "areal density of layer " + std::to_string(layer) + " (" + sample[k].name + ")"},
            [k](std::vector<SampleLayer>& s, Experiment&) -> double& {
                return s[k].arealDensityTfu;
            }};
    }
    if (is("fluence"))
        return Binding{{name, "ions", "ions of the beam"},
                       [](auto&, Experiment& e) -> double& { return e.ions; }};
    // at gives the stored number, in MeV, although the unit shown is keV; whoever reads or writes
    // through it has to go through Shown or Held.
    if (is("energy"))
        return Binding{{name, "keV", "beam energy"},
                       [](auto&, Experiment& e) -> double& { return e.energyMeV; }};
    if (is("slope"))
        return Binding{
            {name, "keV/channel", "calibration slope"},
            [](auto&, Experiment& e) -> double& { return e.calibration.slopeKeVPerChannel; }};
    // An offset may start at 0 but not go below it. Its step at 0 is a hundredth of a channel's
    // width: 0.02 keV at 2 keV a channel.
    if (is("offset"))
        return Binding{{name, "keV", "calibration offset"},
                       [](auto&, Experiment& e) -> double& { return e.calibration.offsetKeV; },
                       false,
                       0.01 * setup.calibration.slopeKeVPerChannel,
                       0};
    // This term may take either sign, so it keeps the open lower bound. It is multiplied by the
    // channel squared, hence the tiny step: 1e-7 of the slope moves channel 1000 by a tenth of a
    // channel.
    if (is("quadratic"))
        return Binding{{name, "keV/channel2", "calibration's quadratic term"},
                       [](auto&, Experiment& e) -> double& { return e.calibration.quadraticKeV; },
                       false,
                       1e-7 * setup.calibration.slopeKeVPerChannel};
    if (is("resolution"))
        return Binding{{name, "keV", "detector resolution (FWHM)"},
                       [](auto&, Experiment& e) -> double& { return e.resolutionFwhmKeV; }};
    if (is("spread"))
        return Binding{{name, "keV", "beam energy spread (FWHM)"},
                       [](auto&, Experiment& e) -> double& { return e.energySpreadFwhmKeV; },
                       true,
                       0.1};
    return calc::Error{"--fit '" + calc::Quoted(name) + "': unknown; known: " + FitNames(),
                       ErrorClass::Usage};
}

// The beam energy is held in MeV and fitted in keV.
double Shown(const Binding& b, double v) { return b.quantity.name == "energy" ? v * 1000 : v; }
// The inverse of Shown: 2000 keV is held as 2 MeV. Every other quantity passes through both
// unchanged.
double Held(const Binding& b, double v) { return b.quantity.name == "energy" ? v / 1000 : v; }

}  // namespace

// Also quoted in Bind's refusal of an unknown name, so a name added to Bind has to be added here
// by hand.
std::string FitNames() {
    return "thicknessN (N a layer), ratioN:EL, fluence, energy, slope, offset, quadratic, "
           "resolution, spread";
}

// Both ends must be whole numbers that use up their side of the colon. from_chars reads a minus
// sign, hence the test of v >= 0; it takes no blank or plus sign. "300:500" gives channels 300 to
// 499.
calc::Result<ChannelWindow> ParseChannelWindow(std::string_view text) {
    const std::string quoted = "'" + calc::Quoted(text) + "'";
    const std::size_t colon = text.find(':');
    const auto whole = [](std::string_view s, int& v) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size() && v >= 0;
    };
    ChannelWindow w;
    if (colon == std::string_view::npos || !whole(text.substr(0, colon), w.first) ||
        !whole(text.substr(colon + 1), w.last))
        return calc::Error{quoted + ": give FIRST:END, channels FIRST to END - 1 (e.g. 300:500)",
                           ErrorClass::Usage};
    if (!(w.first < w.last))
        return calc::Error{quoted + ": the window is empty (FIRST must be below END)",
                           ErrorClass::Usage};
    return w;
}

// sample and setup are taken by value: they hold the starting values throughout the fit, and
// become the result only after it.
calc::Result<SampleFit> FitSample(const std::vector<double>& measured,
                                  std::vector<ChannelWindow> windows,
                                  std::span<const std::string> names,
                                  std::vector<SampleLayer> sample, Experiment setup,
                                  const FitControl& control) {
    setup.channels = static_cast<int>(measured.size());
    if (windows.empty()) windows.push_back({0, setup.channels});
    std::vector<Binding> bindings;
    std::vector<FitParameter> parameters;
    for (const std::string& name : names) {
        // Two parameters of one name would write to the same number, the later hiding the earlier,
        // so the fit could not tell what the first one does.
        for (const Binding& b : bindings)
            if (b.quantity.name == name)
                return calc::Error{"--fit '" + calc::Quoted(name) + "' is named twice",
                                   ErrorClass::Usage};
        calc::Result<Binding> b = Bind(name, sample, setup);
        if (!b) return b.failure();
        FitParameter p;
        p.name = name;
        p.value = b->get ? b->get(sample) : Shown(*b, b->at(sample, setup));
        if (b->positive) {
            if (!(p.value > 0))
                return calc::Error{"--fit " + name + ": its starting value must be above 0"};
            // A bound just above 0 keeps the value positive without hindering the fit: a fluence
            // that starts at 1e13 ions may fall to 1e4.
            p.lower = 1e-9 * p.value;
        } else {
            p.lower = b->lower;  // channel 0 at a negative energy is refused (CheckExperiment)
        }
        // A step in proportion to the value would vanish at 0 and leave no derivative.
        if (p.value == 0) p.step = b->minStep;
        parameters.push_back(p);
        bindings.push_back(std::move(b).value());
    }
    // The starting experiment is checked once here, after the channels are set, so that a bad one
    // is refused before the fit begins.
    if (const calc::Result<void> ok = CheckExperiment(setup); !ok) return ok.failure();
    // values stand in the order of the names and in the units shown to the user; Held turns them
    // back into those of the experiment.
    const auto apply = [&](const std::vector<double>& values, std::vector<SampleLayer>& s,
                           Experiment& e) {
        for (std::size_t k = 0; k < bindings.size(); ++k) {
            if (bindings[k].set) {
                bindings[k].set(s, values[k]);
            } else {
                bindings[k].at(s, e) = Held(bindings[k], values[k]);
            }
        }
    };
    // Each trial starts from untouched copies, so no trial leaves a trace in the next. The lambda
    // refers to sample, setup and bindings, which therefore must not be moved from until
    // FitSpectrum has returned.
    const SpectrumModel model =
        [&](const std::vector<double>& values) -> calc::Result<std::vector<double>> {
        std::vector<SampleLayer> s = sample;
        Experiment e = setup;
        apply(values, s, e);
        calc::Result<Spectrum> spectrum = Simulate(s, e);
        if (!spectrum) return spectrum.failure();
        return std::move(spectrum).value().total;
    };
    calc::Result<FitResult> fit = FitSpectrum(measured, windows, parameters, model, 50, control);
    if (!fit) return fit.failure();
    SampleFit out;
    for (const Binding& b : bindings) out.quantities.push_back(b.quantity);
    out.fit = std::move(fit).value();
    out.sample = std::move(sample);
    out.setup = setup;
    // The sample and experiment still hold the starting values at this point; this puts the best
    // ones in.
    apply(out.fit.values, out.sample, out.setup);
    return out;
}

}  // namespace alpharange::ion_beam
