#include "python/rbs_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/quantity.h"
#include "calc/workspace.h"
#include "ion_beam/counts_text.h"
#include "ion_beam/experiment_text.h"
#include "ion_beam/sample_fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "python/arguments.h"
#include "python/errors.h"
#include "python/rbs_monte_carlo.h"
#include "python/tables_folder.h"
#include "python/unit_arguments.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

// The keyword arguments of an experiment, as rbs() and fit_rbs() take them, each read on the
// rule of its kind (python/arguments.h).
struct ExperimentArgs {
    py::handle energy, theta, alpha, ion, geometry, phi, solidAngle, ions, charge, chargeState,
        channels, slope, offset, quadratic, resolution, spread, straggling, screening, lowCut,
        resolutionPerMeV, elementResolution, detectorDiameter, detectorDistance, beamSpot,
        countRate, pulsePairTime;
};

// The keyword arguments of the sample beyond its layers.
struct SampleArgs {
    py::handle composition, stopping;
};

template <class T>
T Checked(const calc::Result<T>& r, const char* what) {
    if (!r) Raise(Refusal::Value, std::string(what) + ": " + r.error());
    return *r;
}

ion_beam::Experiment ExperimentOf(const ExperimentArgs& a) {
    ion_beam::Experiment e;
    e.energyMeV = EnergyArgument(a.energy, "energy");
    e.ionMassNumber = Checked(ion_beam::IonNamed(TextArgument(a.ion, "ion", "'he4'")), "ion");
    e.thetaDeg = NumberArgument(a.theta, "theta", "degrees");
    e.alphaDeg = NumberArgument(a.alpha, "alpha", "degrees");
    e.geometry =
        Checked(ion_beam::GeometryNamed(TextArgument(a.geometry, "geometry", "'ibm'")), "geometry");
    e.phiDeg = NumberArgument(a.phi, "phi", "degrees");
    e.solidAngleMsr = NumberArgument(a.solidAngle, "solid_angle", "msr");
    const std::optional<double> ions = OptionalNumberArgument(a.ions, "ions", "");
    const std::optional<double> charge = OptionalNumberArgument(a.charge, "charge", "uC");
    const int chargeState = SmallWholeArgument(a.chargeState, "charge_state");
    if (ions && charge) Raise(Refusal::Value, "give ions or charge, not both");
    if (ions) e.ions = *ions;
    if (charge) e.ions = Checked(ion_beam::IonsOfCharge(*charge, chargeState), "charge");
    e.channels = SmallWholeArgument(a.channels, "channels");
    e.calibration = {NumberArgument(a.offset, "offset", "keV"),
                     NumberArgument(a.slope, "slope", "keV a channel"),
                     NumberArgument(a.quadratic, "quadratic", "keV a channel squared")};
    e.resolutionFwhmKeV = NumberArgument(a.resolution, "resolution", "keV FWHM");
    e.energySpreadFwhmKeV = NumberArgument(a.spread, "spread", "keV FWHM");
    e.straggling = FlagArgument(a.straggling, "straggling");
    e.screening =
        Checked(ion_beam::ScreeningNamed(TextArgument(a.screening, "screening", "'andersen'")),
                "screening");
    e.lowCutKeV = NumberArgument(a.lowCut, "low_cut", "keV");
    e.resolutionKeVPerMeV = NumberArgument(a.resolutionPerMeV, "resolution_per_mev", "keV a MeV");
    if (!a.elementResolution.is_none()) {
        if (!py::isinstance<py::dict>(a.elementResolution))
            throw py::type_error(
                "element_resolution is a dict of keV FWHM by element, e.g. "
                "{'Au': 12}; got " +
                TypeName(a.elementResolution));
        std::string text;
        for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(a.elementResolution)) {
            const std::string symbol =
                TextArgument(key, "an element of element_resolution", "'Au'");
            const double fwhm = NumberArgument(value, "element_resolution", "keV FWHM");
            text += (text.empty() ? "" : ",") + symbol + ":" + std::to_string(fwhm);
        }
        e.elementResolutions =
            Checked(ion_beam::ParseElementResolutions(text), "element_resolution");
    }
    e.detectorDiameterMm = NumberArgument(a.detectorDiameter, "detector_diameter", "mm");
    e.detectorDistanceMm = NumberArgument(a.detectorDistance, "detector_distance", "mm");
    e.beamSpotMm = NumberArgument(a.beamSpot, "beam_spot", "mm");
    e.countRate = NumberArgument(a.countRate, "count_rate", "counts/s");
    e.pulsePairTimeUs = NumberArgument(a.pulsePairTime, "pulse_pair_time", "us");
    if (!(std::isfinite(e.lowCutKeV) && e.lowCutKeV >= 0))
        Raise(Refusal::Value, "low_cut: give an energy of at least 0 keV");
    if (const calc::Result<void> ok = ion_beam::CheckExperiment(e); !ok)
        Raise(Refusal::Value, ok.error());
    return e;
}

// (material, thickness) pairs, a thickness of None or "substrate" for a last layer without end.
std::vector<ion_beam::SampleEntry> EntriesOf(py::iterable layers) {
    std::vector<ion_beam::SampleEntry> out;
    for (py::handle item : layers) {
        if (!py::isinstance<py::sequence>(item) || py::isinstance<py::str>(item) ||
            py::len(item) != 2 ||
            !py::isinstance<py::str>(py::reinterpret_borrow<py::sequence>(item)[0]))
            throw py::type_error(
                "a layer is a pair (material, thickness), e.g. ('gold', '100 nm') or "
                "('silicon', None) for a substrate");
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
        ion_beam::SampleEntry entry;
        entry.material = pair[0].cast<std::string>();
        const std::string where = "layer " + std::to_string(out.size() + 1) + ": ";
        if (pair[1].is_none()) {
            entry.thickness.kind = ion_beam::SampleThickness::Kind::Substrate;
        } else {
            if (!py::isinstance<py::str>(pair[1]))
                throw py::type_error(where +
                                     "a thickness is a string with its unit, e.g. '100 nm'");
            const calc::Result<ion_beam::SampleThickness> t =
                ion_beam::ParseSampleThickness(pair[1].cast<std::string>());
            if (!t) Raise(Refusal::Value, where + t.error());
            entry.thickness = *t;
        }
        out.push_back(std::move(entry));
    }
    if (out.empty()) Raise(Refusal::Value, "no layers");
    return out;
}

ion_beam::Sample SampleOf(calc::Workspace& tables, py::iterable layers, const SampleArgs& args,
                          std::vector<std::string>& notes) {
    tables.SetComposition(OptionalTextArgument(args.composition, "composition", "'SiO2'"));
    const ion_beam::StoppingRule stopping = Checked(
        ion_beam::StoppingRuleNamed(TextArgument(args.stopping, "stopping", "'own'")), "stopping");
    const calc::Result<ion_beam::Sample> s =
        ion_beam::MakeSample(tables, EntriesOf(layers), &notes, stopping);
    if (!s)
        Raise(s.errorClass() == ErrorClass::Usage ? Refusal::Material : Refusal::Value, s.error());
    return *s;
}

py::array Array(const std::vector<double>& v) { return py::array_t<double>(v.size(), v.data()); }

// The spectrum as numpy arrays, with its edges, the sample's layers and the notes.
py::dict SpectrumDict(const ion_beam::Spectrum& s, const ion_beam::Sample& held,
                      const std::vector<ion_beam::SampleLayer>& sample,
                      const ion_beam::Experiment& e, const std::vector<std::string>& notes) {
    py::dict d;
    d["stopping"] = ion_beam::StoppingRuleName(held.stopping);
    py::array_t<long> channels(static_cast<py::ssize_t>(s.total.size()));
    for (std::size_t c = 0; c < s.total.size(); ++c) channels.mutable_at(c) = static_cast<long>(c);
    d["channels"] = channels;
    d["energy_low_keV"] = Array({s.edgesKeV.begin(), s.edgesKeV.end() - 1});
    d["energy_high_keV"] = Array({s.edgesKeV.begin() + 1, s.edgesKeV.end()});
    d["total"] = Array(s.total);
    py::dict partials;
    for (const ion_beam::Partial& p : s.partials) partials[py::str(p.name)] = Array(p.counts);
    d["partials"] = partials;
    py::list edges;
    for (const ion_beam::Edge& edge : s.edges) {
        py::dict x;
        x["isotope"] = edge.isotope;
        x["layer"] = edge.layer;
        x["kinematic_factor"] = edge.kinematicFactor;
        x["energy_keV"] = edge.energyKeV;
        const double ch = ion_beam::ChannelAt(e.calibration, edge.energyKeV);
        x["channel"] = std::isfinite(ch) ? py::object(py::float_(ch)) : py::object(py::none());
        std::vector<double> depth, energy;
        for (const ion_beam::DepthPoint& p : edge.depthScale) {
            depth.push_back(p.tfu);
            energy.push_back(p.energyKeV);
        }
        x["depth_1e15_at_cm2"] = Array(depth);
        x["depth_energy_keV"] = Array(energy);
        edges.append(x);
    }
    d["edges"] = edges;
    py::list layers;
    for (const ion_beam::SampleLayer& l : sample) {
        py::dict x;
        x["material"] = l.name;
        x["file"] = l.table->name();
        x["substrate"] = l.substrate;
        x["areal_density_1e15_at_cm2"] =
            l.substrate ? py::object(py::none()) : py::object(py::float_(l.arealDensityTfu));
        x["mass_thickness_g_cm2"] =
            l.substrate ? py::object(py::none()) : py::object(py::float_(l.MassThickness()));
        layers.append(x);
    }
    d["layers"] = layers;
    std::vector<std::string> all = notes;
    all.insert(all.end(), s.notes.begin(), s.notes.end());
    d["notes"] = all;
    return d;
}

py::dict Rbs(py::iterable layers, const ExperimentArgs& args, const SampleArgs& sampleArgs,
             const MonteCarloArgs& monteCarlo) {
    const ion_beam::Experiment e = ExperimentOf(args);
    const std::optional<ion_beam::MonteCarloSettings> mc = MonteCarloOf(monteCarlo);
    calc::Workspace tables(ModuleCatalogue());
    std::vector<std::string> notes;
    const ion_beam::Sample sample = SampleOf(tables, layers, sampleArgs, notes);
    if (mc)
        return RbsMonteCarlo(
            sample.layers, e, notes, *mc,
            [&](const ion_beam::Spectrum& spectrum,
                const std::vector<ion_beam::SampleLayer>& layers, const ion_beam::Experiment& setup,
                const std::vector<std::string>& all) {
                return SpectrumDict(spectrum, sample, layers, setup, all);
            });
    const calc::Result<ion_beam::Spectrum> s = ion_beam::Simulate(sample.layers, e);
    if (!s) Raise(Refusal::Value, s.error());
    return SpectrumDict(*s, sample, sample.layers, e, notes);
}

std::vector<double> MeasuredOf(py::handle measured) {
    if (py::isinstance<py::str>(measured))
        throw py::type_error("measured is an array of counts (read a file with numpy.loadtxt)");
    const py::array_t<double, py::array::c_style | py::array::forcecast> a =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(measured);
    if (!a || a.ndim() != 1) throw py::type_error("measured is a one-dimensional array of counts");
    std::vector<double> out(a.data(), a.data() + a.size());
    if (const calc::Result<void> ok = ion_beam::CheckCounts(out); !ok)
        Raise(Refusal::Value, "measured: " + ok.error());
    return out;
}

py::dict FitRbs(py::handle measured, py::iterable layers, py::handle fitArg, py::handle windowsArg,
                const ExperimentArgs& args, const SampleArgs& sampleArgs) {
    const std::vector<double> counts = MeasuredOf(measured);
    ion_beam::Experiment e = ExperimentOf(args);  // its channels are the measured spectrum's
    e.channels = static_cast<int>(counts.size());
    if (py::isinstance<py::str>(fitArg) || !py::isinstance<py::iterable>(fitArg))
        throw py::type_error("fit is a list of names, e.g. ['thickness1', 'fluence']; got " +
                             TypeName(fitArg));
    std::vector<std::string> fit;
    for (py::handle name : py::reinterpret_borrow<py::iterable>(fitArg))
        fit.push_back(TextArgument(name, "a name in fit", "'thickness1'"));
    if (!py::isinstance<py::iterable>(windowsArg))
        throw py::type_error("windows is a list of (first, end) pairs; got " +
                             TypeName(windowsArg));
    std::vector<ion_beam::ChannelWindow> w;
    for (py::handle item : py::reinterpret_borrow<py::iterable>(windowsArg)) {
        if (!py::isinstance<py::sequence>(item) || py::isinstance<py::str>(item) ||
            py::len(item) != 2)
            throw py::type_error("a window is a pair (first, end) of channels, e.g. (300, 500)");
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
        const int first = SmallWholeArgument(pair[0], "a window's first channel");
        const int end = SmallWholeArgument(pair[1], "a window's end");
        if (!(first < end))
            Raise(Refusal::Value, "windows: (" + std::to_string(first) + ", " +
                                      std::to_string(end) +
                                      ") is empty (the first channel must be below the end)");
        w.push_back({first, end});
    }
    calc::Workspace tables(ModuleCatalogue());
    std::vector<std::string> notes;
    const ion_beam::Sample sample = SampleOf(tables, layers, sampleArgs, notes);
    const calc::Result<ion_beam::SampleFit> f =
        ion_beam::FitSample(counts, w, fit, sample.layers, e);
    if (!f) Raise(Refusal::Value, f.error());
    const calc::Result<ion_beam::Spectrum> best = ion_beam::Simulate(f->sample, f->setup);
    if (!best) Raise(Refusal::Value, best.error());
    py::dict d = SpectrumDict(*best, sample, f->sample, f->setup, notes);
    py::dict values, uncertainties, units;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < f->quantities.size(); ++k) {
        const std::string& n = f->quantities[k].name;
        names.push_back(n);
        values[py::str(n)] = f->fit.values[k];
        uncertainties[py::str(n)] = f->fit.uncertainties[k];
        units[py::str(n)] = f->quantities[k].unit;
    }
    const auto matrix = [](const std::vector<std::vector<double>>& m) {
        const std::size_t n = m.size();
        py::array_t<double> a({n, n});
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) a.mutable_at(i, j) = m[i][j];
        return a;
    };
    d["names"] = names;
    d["values"] = values;
    d["uncertainties"] = uncertainties;
    d["units"] = units;
    d["covariance"] = matrix(f->fit.covariance);
    d["correlation"] = matrix(f->fit.correlation);
    d["chi_square"] = f->fit.chiSquare;
    d["reduced_chi_square"] = f->fit.reducedChiSquare;
    d["iterations"] = f->fit.iterations;
    d["measured"] = Array(counts);
    d["fitted"] = Array(f->fit.model);
    d["residuals"] = Array(f->fit.residuals);
    return d;
}

}  // namespace

void BindRbs(py::module_& m) {
    m.def(
        "rbs",
        [](py::iterable layers, py::handle energy, py::handle theta, py::handle alpha,
           py::handle ion, py::handle geometry, py::handle phi, py::handle solidAngle,
           py::handle ions, py::handle charge, py::handle chargeState, py::handle channels,
           py::handle slope, py::handle offset, py::handle quadratic, py::handle resolution,
           py::handle spread, py::handle straggling, py::handle screening, py::handle lowCut,
           py::handle composition, py::handle stopping, py::handle resolutionPerMeV,
           py::handle elementResolution, py::handle detectorDiameter, py::handle detectorDistance,
           py::handle beamSpot, py::handle countRate, py::handle pulsePairTime,
           py::handle monteCarlo, py::handle seed, py::handle threads, py::handle plural) {
            return Rbs(layers,
                       {energy,
                        theta,
                        alpha,
                        ion,
                        geometry,
                        phi,
                        solidAngle,
                        ions,
                        charge,
                        chargeState,
                        channels,
                        slope,
                        offset,
                        quadratic,
                        resolution,
                        spread,
                        straggling,
                        screening,
                        lowCut,
                        resolutionPerMeV,
                        elementResolution,
                        detectorDiameter,
                        detectorDistance,
                        beamSpot,
                        countRate,
                        pulsePairTime},
                       {composition, stopping}, {monteCarlo, seed, threads, plural});
        },
        py::arg("layers"), py::arg("energy") = "2 MeV", py::arg("theta") = 170.0, py::kw_only(),
        py::arg("alpha") = 0.0, py::arg("ion") = "he4", py::arg("geometry") = "ibm",
        py::arg("phi") = 0.0, py::arg("solid_angle") = 1.0, py::arg("ions") = py::none(),
        py::arg("charge") = py::none(), py::arg("charge_state") = 1, py::arg("channels") = 1024,
        py::arg("slope") = 2.0, py::arg("offset") = 0.0, py::arg("quadratic") = 0.0,
        py::arg("resolution") = 15.0, py::arg("spread") = 0.0, py::arg("straggling") = true,
        py::arg("screening") = "andersen", py::arg("low_cut") = 100.0,
        py::arg("composition") = py::none(), py::arg("stopping") = "own",
        py::arg("resolution_per_mev") = 0.0, py::arg("element_resolution") = py::none(),
        py::arg("detector_diameter") = 0.0, py::arg("detector_distance") = 0.0,
        py::arg("beam_spot") = 0.0, py::arg("count_rate") = 0.0, py::arg("pulse_pair_time") = 1.0,
        py::arg("monte_carlo") = py::none(), py::arg("seed") = 1, py::arg("threads") = 0,
        py::arg("plural") = true,
        "The backscattering spectrum of helium ions off a layered sample, as alpharange-rbs "
        "simulate gives it. layers: (material, thickness) pairs from the surface down, a "
        "thickness a string with its unit ('100 nm', '193 ug/cm2', '600 tfu' in 1e15 atoms/cm2) "
        "or None (or 'substrate') for a last layer without end. Angles in degrees (theta the "
        "scattering angle, alpha the incidence, phi the detector's azimuth for geometry "
        "'general'), solid_angle in msr, ions or charge (uC, at charge_state 1 or 2; default "
        "1 uC of He+), the calibration E = offset + slope ch + quadratic ch^2 keV, resolution "
        "and spread in keV FWHM, low_cut in keV. stopping: 'own' (each layer's table) or 'bragg' "
        "(Bragg's rule over the elements' tables); a material may fix isotopes in brackets, "
        "'silicon dioxide[18O]'. resolution_per_mev: keV of FWHM added per MeV detected; "
        "element_resolution: {'Au': 12} keV FWHM for an element's signal; detector_diameter, "
        "beam_spot and detector_distance (mm) for the geometric spread; count_rate (counts/s) "
        "and pulse_pair_time (us) for first-order pile-up. Gives a dict: channels, "
        "energy_low_keV, energy_high_keV, total and partials (by layer, isotope and element, "
        "and pile-up) as numpy arrays, edges (with depth_1e15_at_cm2 and depth_energy_keV, the "
        "depth scale through their layer), layers, stopping and notes. monte_carlo=IONS gives the "
        "spectrum from the transport "
        "Monte Carlo of IONS ions (seed, threads, 0 for every core; plural=False for straight "
        "paths without plural scattering), with standard_error, the total's a channel, and "
        "monte_carlo (ions, ions_asked, seed, plural_scattering, partial, seconds); Ctrl+C "
        "raises KeyboardInterrupt with what was followed as its attribute result, partial.");
    m.def(
        "fit_rbs",
        [](py::handle measured, py::iterable layers, py::handle fit, py::handle windows,
           py::handle energy, py::handle theta, py::handle alpha, py::handle ion,
           py::handle geometry, py::handle phi, py::handle solidAngle, py::handle ions,
           py::handle charge, py::handle chargeState, py::handle slope, py::handle offset,
           py::handle quadratic, py::handle resolution, py::handle spread, py::handle straggling,
           py::handle screening, py::handle lowCut, py::handle composition, py::handle stopping,
           py::handle resolutionPerMeV, py::handle elementResolution, py::handle detectorDiameter,
           py::handle detectorDistance, py::handle beamSpot, py::handle countRate,
           py::handle pulsePairTime) {
            return FitRbs(measured, layers, fit, windows,
                          {energy,
                           theta,
                           alpha,
                           ion,
                           geometry,
                           phi,
                           solidAngle,
                           ions,
                           charge,
                           chargeState,
                           py::int_(1),
                           slope,
                           offset,
                           quadratic,
                           resolution,
                           spread,
                           straggling,
                           screening,
                           lowCut,
                           resolutionPerMeV,
                           elementResolution,
                           detectorDiameter,
                           detectorDistance,
                           beamSpot,
                           countRate,
                           pulsePairTime},
                          {composition, stopping});
        },
        py::arg("measured"), py::arg("layers"), py::kw_only(), py::arg("fit"),
        py::arg("windows") = py::tuple(), py::arg("energy") = "2 MeV", py::arg("theta") = 170.0,
        py::arg("alpha") = 0.0, py::arg("ion") = "he4", py::arg("geometry") = "ibm",
        py::arg("phi") = 0.0, py::arg("solid_angle") = 1.0, py::arg("ions") = py::none(),
        py::arg("charge") = py::none(), py::arg("charge_state") = 1, py::arg("slope") = 2.0,
        py::arg("offset") = 0.0, py::arg("quadratic") = 0.0, py::arg("resolution") = 15.0,
        py::arg("spread") = 0.0, py::arg("straggling") = true, py::arg("screening") = "andersen",
        py::arg("low_cut") = 100.0, py::arg("composition") = py::none(),
        py::arg("stopping") = "own", py::arg("resolution_per_mev") = 0.0,
        py::arg("element_resolution") = py::none(), py::arg("detector_diameter") = 0.0,
        py::arg("detector_distance") = 0.0, py::arg("beam_spot") = 0.0, py::arg("count_rate") = 0.0,
        py::arg("pulse_pair_time") = 1.0,
        "Fits the values named in fit ('thickness1', ... in 1e15 atoms/cm2, 'fluence', "
        "'energy' in keV, 'slope', 'offset', 'quadratic', 'resolution', 'spread') to the "
        "measured counts (a one-dimensional array, one a channel) over windows, (first, end) "
        "pairs of channels as slices (default: all), by the Poisson likelihood ratio, as "
        "alpharange-rbs fit does; the other arguments as rbs() takes them, the starting "
        "values. Gives rbs()'s dict at the best values, with names, values, uncertainties and "
        "units (dicts by name), covariance and correlation (numpy arrays in the order of "
        "names), chi_square, reduced_chi_square, iterations, measured, fitted and residuals.");
}

}  // namespace alpharange::python
