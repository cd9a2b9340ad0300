// The page's calls on a backscattering spectrum: a layered sample and a setup as its boxes hold
// them, read by the core as alpharange-rbs reads its words (ion_beam/sample_text.h,
// ion_beam/experiment_text.h), simulated over the page's workspace (ion_beam/spectrum.h); a
// measured counts file read as the command reads it (ion_beam/counts_text.h); and the spectrum as
// the command's CSV. A refusal is {error} with the core's message, and {field} naming the box of
// the setup it concerns when there is one.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/message_text.h"
#include "calc/quantity.h"
#include "data/number_format.h"
#include "data/read_decimal.h"
#include "ion_beam/bragg_stopping.h"
#include "ion_beam/counts_text.h"
#include "ion_beam/experiment_text.h"
#include "ion_beam/fit.h"
#include "ion_beam/sample_text.h"
#include "ion_beam/spectrum.h"
#include "ion_beam/spectrum_csv.h"
#include "web/core/session.h"
#include "web/core/values.h"

using emscripten::val;

namespace alpharange::web {
namespace {

constexpr double Degree = 3.14159265358979323846 / 180;

// A refusal of the setup, naming the box (the key of the setup object) it concerns.
val SetupFailure(const std::string& field, const std::string& message) {
    val v = Failure(message);
    v.set("field", field);
    return v;
}

std::string Text(const val& object, const char* key) {
    const val x = object[key];
    return x.isString() ? x.as<std::string>() : std::string();
}

// A copy of numbers as a Float64Array: one call across, not one a number.
val Floats(const double* data, std::size_t n) {
    return val(emscripten::typed_memory_view(n, data)).call<val>("slice");
}
val Floats(const std::vector<double>& v) { return Floats(v.data(), v.size()); }

// The setup as its boxes hold it, each box read on the rule of alpharange-rbs's option for it.
struct SetupRead {
    ion_beam::Experiment setup;
    ion_beam::StoppingRule stopping = ion_beam::StoppingRule::Own;
    std::string field, error;  // the box refused and why; "" when read
};

SetupRead ReadSetup(const val& s) {
    SetupRead r;
    ion_beam::Experiment& e = r.setup;
    const auto fail = [&](const char* field, std::string message) {
        r.field = field;
        r.error = std::move(message);
        return r;
    };
    // A number of a box: the core's refusal of the text, quoted.
    const auto number = [&](const char* key, double& into) {
        const std::string text = Text(s, key);
        const Result<DecimalRead> v = ReadDecimal(text);
        if (!v) {
            r.field = key;
            r.error = "'" + calc::Quoted(text) + "': " + NumberRefusal(v.error(), "give a number");
            return false;
        }
        into = v->value;
        return true;
    };
    const calc::Result<calc::Quantity> energy =
        calc::ParseQuantity(Text(s, "energy"), calc::QuantityKind::Energy);
    if (!energy) return fail("energy", energy.error());
    e.energyMeV = calc::InBase(*energy);
    const calc::Result<int> ion = ion_beam::IonNamed(Text(s, "ion"));
    if (!ion) return fail("ion", ion.error());
    e.ionMassNumber = *ion;
    const calc::Result<ion_beam::Geometry> geometry = ion_beam::GeometryNamed(Text(s, "geometry"));
    if (!geometry) return fail("geometry", geometry.error());
    e.geometry = *geometry;
    const calc::Result<ion_beam::Screening> screening =
        ion_beam::ScreeningNamed(Text(s, "screening"));
    if (!screening) return fail("screening", screening.error());
    e.screening = *screening;
    const calc::Result<ion_beam::StoppingRule> stopping =
        ion_beam::StoppingRuleNamed(Text(s, "stopping"));
    if (!stopping) return fail("stopping", stopping.error());
    r.stopping = *stopping;
    e.straggling = s["straggling"].isTrue();
    if (!number("theta", e.thetaDeg) || !number("alpha", e.alphaDeg) ||
        (e.geometry == ion_beam::Geometry::General && !number("phi", e.phiDeg)) ||
        !number("solidAngle", e.solidAngleMsr) ||
        !number("slope", e.calibration.slopeKeVPerChannel) ||
        !number("offset", e.calibration.offsetKeV) ||
        !number("quadratic", e.calibration.quadraticKeV) ||
        !number("resolution", e.resolutionFwhmKeV) || !number("spread", e.energySpreadFwhmKeV) ||
        !number("lowCut", e.lowCutKeV))
        return r;
    double channels = 0;
    if (!number("channels", channels)) return r;
    if (!(channels >= 1 && channels <= (1 << 20) && channels == std::floor(channels)))
        return fail("channels", "'" + calc::Quoted(Text(s, "channels")) +
                                    "': give a whole number from 1 to 1048576");
    e.channels = static_cast<int>(channels);
    if (Text(s, "fluence") == "charge") {
        double charge = 0, state = 0;
        if (!number("charge", charge) || !number("chargeState", state)) return r;
        const calc::Result<double> ions =
            ion_beam::IonsOfCharge(charge, state == 1 || state == 2 ? static_cast<int>(state) : 0);
        if (!ions) return fail(state == 1 || state == 2 ? "charge" : "chargeState", ions.error());
        e.ions = *ions;
    } else if (!number("ions", e.ions)) {
        return r;
    }
    if (!(std::isfinite(e.lowCutKeV) && e.lowCutKeV >= 0))
        return fail("lowCut", "give an energy of at least 0 keV");
    if (const calc::Result<void> ok = ion_beam::CheckExperiment(e); !ok)
        return fail("", ok.error());
    return r;
}

// The sample the layer rows give: {material, density, thickness, substrate} each, read as the
// command reads its words: the material a table's name (at the density, when one is typed) or a
// formula with its density; refusals name the layer as the command's do.
struct SampleRead {
    ion_beam::Sample sample;
    std::vector<std::string> notes;
};

calc::Result<SampleRead> ReadSample(const val& rows, ion_beam::StoppingRule stopping) {
    // MATERIAL[@G_CM3] THICKNESS pairs, "substrate" for a last layer without end
    std::vector<std::string> words;
    const std::size_t n = rows["length"].as<std::size_t>();
    for (std::size_t k = 0; k < n; ++k) {
        const val row = rows[k];
        const std::string material = Text(row, "material"), density = Text(row, "density");
        words.push_back(density.empty() ? material : material + "@" + density);
        words.push_back(row["substrate"].isTrue() ? "substrate" : Text(row, "thickness"));
    }
    const calc::Result<std::vector<ion_beam::SampleEntry>> entries =
        ion_beam::ParseSampleWords(words);
    if (!entries) return entries.failure();
    SampleRead read;
    calc::Result<ion_beam::Sample> sample =
        ion_beam::MakeSample(PageTables(), *entries, &read.notes, stopping);
    if (!sample) return sample.failure();
    read.sample = std::move(sample).value();
    return read;
}

struct Simulated {
    SampleRead sample;
    ion_beam::Experiment setup;
    ion_beam::StoppingRule stopping = ion_beam::StoppingRule::Own;
    ion_beam::Spectrum spectrum;
};

// The spectrum of the rows and the setup, or the refusal as a value to give back.
std::optional<val> Simulation(const val& rows, const val& setupBoxes, Simulated& out) {
    const SetupRead setup = ReadSetup(setupBoxes);
    if (!setup.error.empty()) return SetupFailure(setup.field, setup.error);
    calc::Result<SampleRead> sample = ReadSample(rows, setup.stopping);
    if (!sample) return Failure(sample.error());
    calc::Result<ion_beam::Spectrum> spectrum =
        ion_beam::Simulate(sample->sample.layers, setup.setup);
    if (!spectrum) return Failure(spectrum.error());
    // The page shows no number that is not finite.
    for (std::size_t c = 0; c < spectrum->total.size(); ++c) {
        bool finite = std::isfinite(spectrum->total[c]);
        for (const ion_beam::Partial& p : spectrum->partials) finite &= std::isfinite(p.counts[c]);
        if (!finite) return Failure("the spectrum is not finite at channel " + std::to_string(c));
    }
    out.sample = std::move(sample).value();
    out.setup = setup.setup;
    out.stopping = setup.stopping;
    out.spectrum = std::move(spectrum).value();
    return std::nullopt;
}

const char* KindName(ion_beam::PartialKind k) {
    switch (k) {
        case ion_beam::PartialKind::Isotope:
            return "isotope";
        case ion_beam::PartialKind::Element:
            return "element";
        default:
            return "layer";
    }
}

// The setup alpharange-rbs takes when an option is not given, keyed as the page's boxes (numbers as
// their shortest text), so that the page's boxes start where the command does.
val Defaults() {
    const ion_beam::Experiment e;
    const auto text = [](double v) { return FormatShortest(v); };
    val v = val::object();
    v.set("energy", text(e.energyMeV));
    v.set("ion", e.ionMassNumber == 3 ? "he3" : "he4");
    v.set("geometry", std::string(ion_beam::GeometryName(e.geometry)));
    v.set("screening", std::string(ion_beam::ScreeningName(e.screening)));
    v.set("stopping", std::string(ion_beam::StoppingRuleName(ion_beam::StoppingRule::Own)));
    v.set("straggling", e.straggling);
    v.set("theta", text(e.thetaDeg));
    v.set("alpha", text(e.alphaDeg));
    v.set("phi", text(e.phiDeg));
    v.set("solidAngle", text(e.solidAngleMsr));
    v.set("ions", text(e.ions));
    v.set("channels", std::to_string(e.channels));
    v.set("slope", text(e.calibration.slopeKeVPerChannel));
    v.set("offset", text(e.calibration.offsetKeV));
    v.set("quadratic", text(e.calibration.quadraticKeV));
    v.set("resolution", text(e.resolutionFwhmKeV));
    v.set("spread", text(e.energySpreadFwhmKeV));
    v.set("lowCut", text(e.lowCutKeV));
    return v;
}

// The spectrum with the fields alpharange-rbs simulate --json names.
val Simulate(val rows, val setupBoxes) {
    Simulated run;
    if (const std::optional<val> refused = Simulation(rows, setupBoxes, run)) return *refused;
    const ion_beam::Spectrum& s = run.spectrum;
    const ion_beam::Experiment& e = run.setup;
    val v = val::object();
    v.set("channels", e.channels);
    v.set("edges_keV", Floats(s.edgesKeV));
    v.set("total", Floats(s.total));
    v.set("ions", e.ions);
    v.set("beta_deg", ion_beam::ExitAngle(e.geometry, e.thetaDeg * Degree, e.alphaDeg * Degree,
                                          e.phiDeg * Degree) /
                          Degree);
    val partials = val::array();
    for (const ion_beam::Partial& p : s.partials) {
        val x = val::object();
        x.set("name", p.name);
        x.set("kind", std::string(KindName(p.kind)));
        x.set("counts", Floats(p.counts));
        partials.call<void>("push", x);
    }
    v.set("partials", partials);
    val edges = val::array();
    for (const ion_beam::Edge& edge : s.edges) {
        val x = val::object();
        x.set("isotope", edge.isotope);
        x.set("layer", edge.layer);
        x.set("kinematic_factor", edge.kinematicFactor);
        x.set("energy_keV", edge.energyKeV);
        const double ch = ion_beam::ChannelAt(e.calibration, edge.energyKeV);
        x.set("channel", std::isfinite(ch) ? val(ch) : val::null());
        edges.call<void>("push", x);
    }
    v.set("edges", edges);
    val layers = val::array();
    for (const ion_beam::SampleLayer& l : run.sample.sample.layers) {
        val x = val::object();
        x.set("material", l.name);
        x.set("file", l.table->name());
        x.set("substrate", l.substrate);
        x.set("areal_density_1e15_at_cm2", l.substrate ? val::null() : val(l.arealDensityTfu));
        x.set("mass_thickness_g_cm2", l.substrate ? val::null() : val(l.MassThickness()));
        layers.call<void>("push", x);
    }
    v.set("layers", layers);
    val notes = val::array();
    for (const std::string& n : run.sample.notes) notes.call<void>("push", n);
    for (const std::string& n : s.notes) notes.call<void>("push", n);
    v.set("notes", notes);
    return v;
}

// The spectrum as alpharange-rbs simulate --csv writes it, after the line naming the stopping.
val SpectrumCsv(val rows, val setupBoxes) {
    Simulated run;
    if (const std::optional<val> refused = Simulation(rows, setupBoxes, run)) return *refused;
    val v = val::object();
    v.set("csv", ion_beam::StoppingCsvRemark(run.stopping) + ion_beam::SpectrumCsv(run.spectrum));
    return v;
}

// A measured spectrum's text, read as alpharange-rbs fit reads MEASURED.
val Counts(const std::string& text) {
    const calc::Result<std::vector<double>> counts = ion_beam::ParseCounts(text);
    if (!counts) return Failure(counts.error());
    val v = val::object();
    v.set("counts", Floats(*counts));
    return v;
}

// The residual of each channel of measured against model (their common channels), as alpharange-rbs
// fit writes them.
val Residuals(val measured, val model) {
    const std::vector<double> n = emscripten::convertJSArrayToNumberVector<double>(measured);
    const std::vector<double> y = emscripten::convertJSArrayToNumberVector<double>(model);
    std::vector<double> r(std::min(n.size(), y.size()));
    for (std::size_t c = 0; c < r.size(); ++c) r[c] = ion_beam::PoissonResidual(n[c], y[c]);
    return Floats(r);
}

}  // namespace
}  // namespace alpharange::web

EMSCRIPTEN_BINDINGS(alpharange_rbs) {
    using namespace alpharange::web;
    emscripten::function("rbsDefaults", &Defaults);
    emscripten::function("rbsSimulate", &Simulate);
    emscripten::function("rbsCsv", &SpectrumCsv);
    emscripten::function("rbsCounts", &Counts);
    emscripten::function("rbsResiduals", &Residuals);
}
