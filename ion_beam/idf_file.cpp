/*
 * Reads an IDF document into layers, an experiment and counts, writes such data back as text, and
 * builds a sample with stopping tables from the layers read. ReadIdf walks the XML tree, giving
 * each layer to LayerOf and the first spectrum to ReadSpectrum; MakeIdfSample is a separate, later
 * step because it needs the workspace. Optional elements go through Find and Read, which leave the
 * target alone when the element is missing, so the defaults of Experiment survive. Units are
 * converted as values are read, and refusals of an element's content begin with its line and name.
 */
#include "ion_beam/idf_file.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "calc/message_text.h"
#include "data/number_format.h"
#include "data/read_decimal.h"
#include "ion_beam/bragg_stopping.h"
#include "ion_beam/experiment_text.h"
#include "ion_beam/fit.h"
#include "ion_beam/formula_table.h"
#include "ion_beam/isotope_choice.h"
#include "ion_beam/xml_reader.h"
#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

// Radians in one degree: multiply degrees by it for the trigonometry, divide radians by it to get
// degrees.
constexpr double Degree = std::numbers::pi / 180;
constexpr double SubstrateTfu = 1e8;  // written for a substrate: deeper than the beam goes

std::string Where(const XmlElement& e) {
    return "line " + std::to_string(e.line) + ": " + e.name + ": ";
}

// Removes spaces as well as case, so "keV / channel" and "kev/channel" compare equal. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
std::string Lower(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's text, valid only as long as that text lives.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Refuses both text that is no decimal number and a value that is not finite, so the range checks
// of the callers never meet a NaN.
calc::Result<double> NumberOf(const XmlElement& e) {
    const Result<DecimalRead> v = ReadDecimal(Trimmed(e.text));
    if (!v || !std::isfinite(v->value))
        return calc::Error{
            Where(e) + "'" + calc::Quoted(Trimmed(e.text)) + "': " +
            (v ? std::string("not a finite number") : NumberRefusal(v.error(), "not a number"))};
    return v->value;
}

// The number of e in the unit of its units attribute, times the factor of that unit among
// units (the first one when there is no attribute).
calc::Result<double> Measured(const XmlElement& e,
                              std::initializer_list<std::pair<const char*, double>> units) {
    calc::Result<double> v = NumberOf(e);
    if (!v) return v;
    const std::string* unit = e.Attribute("units");
    // The order of the list matters: its first unit is the default. A beamenergy of 2000 without a
    // units attribute is therefore 2000 keV.
    if (!unit) return *v * units.begin()->second;
    std::string known;
    for (const auto& [name, factor] : units) {
        // Both sides are normalised, since the names in the lists hold capitals too. A beamenergy
        // of 2 in "mev" matches "MeV" and gives 2 * 1000 = 2000 keV.
        if (Lower(*unit) == Lower(name)) return *v * factor;
        known += (known.empty() ? "" : ", ") + std::string(name);
    }
    return calc::Error{Where(e) + "unit '" + calc::Quoted(*unit) + "' not known: give " + known};
}

// The element at path below e (nullptr when one step is missing).
const XmlElement* Find(const XmlElement* e, std::initializer_list<std::string_view> path) {
    // The null test comes before each step, so a null start is allowed too. ReadSpectrum relies on
    // this when it passes on a beam, geometry or detection that the file may lack.
    for (const std::string_view step : path) {
        if (!e) return nullptr;
        e = e->Child(step);
    }
    return e;
}

// Sets into from the element at path when there is one.
calc::Result<void> Read(const XmlElement* at, std::initializer_list<std::string_view> path,
                        std::initializer_list<std::pair<const char*, double>> units, double& into) {
    const XmlElement* e = Find(at, path);
    // A missing element is a success that leaves into as it was; a malformed one is a failure and
    // leaves it as it was too.
    if (!e) return {};
    const calc::Result<double> v = Measured(*e, units);
    if (!v) return v.failure();
    into = *v;
    return {};
}

// Factors to keV, with keV first as the default unit.
constexpr std::initializer_list<std::pair<const char*, double>> KeV = {
    {"keV", 1}, {"MeV", 1000}, {"eV", 1e-3}};
// Factors to degrees: 1 / Degree is about 57.2958, so 0.5 rad is read as about 28.65 degrees.
constexpr std::initializer_list<std::pair<const char*, double>> Angle = {
    {"degree", 1}, {"deg", 1}, {"rad", 1 / Degree}};

// Gives a layer whose atom fractions sum to 1, or one with a material name and possibly no
// elements.
calc::Result<IdfLayer> LayerOf(const XmlElement& e) {
    IdfLayer layer;
    if (const std::string* m = e.Attribute("material")) layer.material = *m;
    // Only "true", in any case of letters, marks a substrate; any other value leaves it false.
    if (const std::string* s = e.Attribute("substrate")) layer.substrate = Lower(*s) == "true";
    const XmlElement* thickness = e.Child("layerthickness");
    // A substrate may omit its thickness, and tfu then stays 0; any other layer must state one. A
    // thickness that is stated must be above 0 even for a substrate.
    if (!thickness && !layer.substrate)
        return calc::Error{Where(e) + "a layer states no layerthickness"};
    if (thickness) {
        const calc::Result<double> t =
            Measured(*thickness, {{"1e15at/cm2", 1}, {"1e15atoms/cm2", 1}, {"tfu", 1}});
        if (!t) return t.failure();
        if (!(*t > 0)) return calc::Error{Where(*thickness) + "a thickness must be above 0"};
        layer.tfu = *t;
    }
    // Without a layerelements element the loop runs over an empty list, and the check after it
    // decides whether a material name makes up for that.
    const XmlElement* list = e.Child("layerelements");
    for (const XmlElement* item :
         list ? list->Children("layerelement") : std::vector<const XmlElement*>{}) {
        const XmlElement* name = item->Child("name");
        const XmlElement* share = item->Child("concentration");
        if (!name || !share)
            return calc::Error{Where(*item) + "a layer's element has a name and a concentration"};
        IdfElement element;
        const std::string symbol(Trimmed(name->text));
        // A plain symbol is tried first and leaves massNumber at 0, meaning the natural isotopes.
        if (const std::optional<int> z = physics::AtomicNumberOf(symbol)) {
            element.z = *z;
        } else {
            // An isotope such as "18O" is wrapped as "x[18O]" to borrow the parser of isotope
            // choices; the x is only a placeholder in front of the bracket. Exactly one isotope
            // must come back, since one entry holds one mass number.
            const calc::Result<IsotopeChoice> isotope = SplitIsotopes("x[" + symbol + "]");
            if (!isotope || isotope->isotopes.size() != 1)
                return calc::Error{Where(*name) + "'" + calc::Quoted(symbol) +
                                   "' is no element or stable isotope"};
            element.z = isotope->isotopes[0].z;
            element.massNumber = isotope->isotopes[0].a;
        }
        // Percent is scaled here, so 40 with units "%" becomes 0.4 before the range check. Without
        // units, 40 counts as a fraction and is refused.
        const calc::Result<double> x = Measured(*share, {{"fraction", 1}, {"%", 0.01}});
        if (!x) return x.failure();
        if (!(*x > 0 && *x <= 1))
            return calc::Error{Where(*share) + "a concentration is above 0 and at most 1"};
        element.atomFraction = *x;
        layer.elements.push_back(element);
    }
    if (layer.elements.empty() && layer.material.empty())
        return calc::Error{Where(e) + "a layer states no layerelements"};
    // Shares need not add up to 1 in the file: 0.3 and 0.6 sum to 0.9 and become 1/3 and 2/3. Each
    // share was checked to be above 0, so the sum is never 0 when there is an element to divide.
    double sum = 0;
    for (const IdfElement& x : layer.elements) sum += x.atomFraction;
    for (IdfElement& x : layer.elements) x.atomFraction /= sum;
    return layer;
}

// Writes straight into out, so a failure can leave it partly filled; ReadIdf then returns the
// failure and drops the content.
calc::Result<void> ReadSpectrum(const XmlElement& spectrum, IdfContent& out) {
    Experiment& e = out.setup;
    const XmlElement* beam = spectrum.Child("beam");
    if (const XmlElement* particle = Find(beam, {"beamparticle"})) {
        const std::string p = Lower(Trimmed(particle->text));
        if (p == "4he" || p == "he4" || p == "alpha") {
            e.ionMassNumber = 4;
        } else if (p == "3he" || p == "he3") {
            e.ionMassNumber = 3;
        } else {
            return calc::Error{Where(*particle) + "'" + calc::Quoted(particle->text) +
                               "': the beam is 4He or 3He"};
        }
    }
    // Starts from the energy already in the setup, so that a file without beamenergy keeps it
    // through the conversion to keV and back.
    double keV = e.energyMeV * 1000;
    // All the Read calls in the braces run before the loop looks at the first result. When several
    // fail, the one listed first is reported.
    for (const calc::Result<void>& ok :
         {Read(beam, {"beamenergy"}, KeV, keV),
          Read(beam, {"beamFWHM"}, KeV, e.energySpreadFwhmKeV),
          Read(beam, {"beamfluence"}, {{"#particles", 1}, {"particles", 1}}, e.ions)})
        if (!ok) return ok;
    e.energyMeV = keV / 1000;
    const XmlElement* geometry = spectrum.Child("geometry");
    if (const XmlElement* type = Find(geometry, {"geometrytype"})) {
        const calc::Result<Geometry> g = GeometryNamed(Lower(Trimmed(type->text)));
        if (!g) return calc::Error{Where(*type) + g.error()};
        e.geometry = *g;
    }
    const XmlElement* detection = spectrum.Child("detection");
    const XmlElement* calibrations = Find(detection, {"calibrations"});
    const XmlElement* energy =
        Find(calibrations, {"energycalibrations", "energycalibration", "calibrationparameters"});
    std::vector<const XmlElement*> parameters =
        energy ? energy->Children("calibrationparameter") : std::vector<const XmlElement*>{};
    // More than three parameters can only come from an energy element that exists, so energy is
    // not null in the refusal.
    if (parameters.size() > 3)
        return calc::Error{Where(*energy) + "a calibration of more than three terms is not read"};
    // The position in the file decides the meaning: first the offset, second the slope, third the
    // quadratic term. Terms the file leaves out keep their earlier values.
    double* terms[] = {&e.calibration.offsetKeV, &e.calibration.slopeKeVPerChannel,
                       &e.calibration.quadraticKeV};
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        // The accepted unit depends on the position k, and each has factor 1, so nothing is
        // rescaled. The second name is another spelling for the slope and the quadratic term; for
        // the offset it repeats the first.
        const calc::Result<double> v = Measured(*parameters[k], {{k == 0   ? "keV"
                                                                  : k == 1 ? "keV/channel"
                                                                           : "keV/channel2",
                                                                  1},
                                                                 {k == 0   ? "keV"
                                                                  : k == 1 ? "keV/ch"
                                                                           : "keV/channel^2",
                                                                  1}});
        if (!v) return v.failure();
        *terms[k] = *v;
    }
    // These also take values straight from the file in any listed unit: a solidangle of 0.002 sr
    // is stored as 2 msr.
    for (const calc::Result<void>& ok :
         {Read(geometry, {"incidenceangle"}, Angle, e.alphaDeg),
          Read(geometry, {"scatteringangle"}, Angle, e.thetaDeg),
          Read(geometry, {"detectorazimuth"}, Angle, e.phiDeg),
          Read(detection, {"detector", "solidangle"}, {{"msr", 1}, {"sr", 1000}}, e.solidAngleMsr),
          Read(calibrations,
               {"detectorresolutions", "detectorresolution", "resolutionparameters",
                "resolutionparameter"},
               KeV, e.resolutionFwhmKeV)})
        if (!ok) return ok;
    if (const XmlElement* y = Find(&spectrum, {"data", "simpledata", "y"})) {
        // Splits the text on blanks and commas without copying it: s shrinks from the front as
        // counts are taken.
        std::string_view s = y->text;
        while (true) {
            std::size_t k = 0;
            // A run of separators counts as one, so "12, 15" gives two counts. Trailing blanks are
            // used up here, which lets the test for empty text end the loop.
            while (k < s.size() && (std::isspace(static_cast<unsigned char>(s[k])) || s[k] == ','))
                ++k;
            s.remove_prefix(k);
            if (s.empty()) break;
            // The next character is no separator, so the number found has at least one character
            // and each pass shortens s.
            k = 0;
            while (k < s.size() && !std::isspace(static_cast<unsigned char>(s[k])) && s[k] != ',')
                ++k;
            const Result<DecimalRead> v = ReadDecimal(s.substr(0, k));
            if (!v)
                return calc::Error{Where(*y) + "count " + std::to_string(out.counts.size()) + " '" +
                                   calc::Quoted(s.substr(0, k)) +
                                   "': " + NumberRefusal(v.error(), "not a number")};
            // Tested before the count is added: exactly 1048576 counts are accepted and the next
            // one is refused. The bound also keeps the channel number within int.
            if (out.counts.size() == std::size_t{1} << 20)
                return calc::Error{Where(*y) + "more than 1048576 channels"};
            out.counts.push_back(v->value);
            s.remove_prefix(k);
        }
        // Runs once all the numbers are read, so text that is no number is reported before a
        // negative count that stands earlier. Channels are numbered from 0 in both messages.
        for (std::size_t c = 0; c < out.counts.size(); ++c)
            if (!(std::isfinite(out.counts[c]) && out.counts[c] >= 0))
                return calc::Error{Where(*y) + "count " + std::to_string(c) +
                                   ": a count is a finite number of at least 0"};
        out.countsWhere = Where(*y);
        e.channels = static_cast<int>(out.counts.size());
    }
    return {};
}

// Escapes the units but not the value or the name, so callers must pass text without markup
// characters; here these are numbers, element symbols and fixed words.
std::string Tag(std::string_view name, const std::string& value, std::string_view units = {}) {
    std::string out = "<" + std::string(name);
    if (!units.empty()) out += " units=\"" + XmlEscaped(units) + "\"";
    return out + ">" + value + "</" + std::string(name) + ">";
}

std::string Number(double v) { return FormatShortest(v); }

}  // namespace

bool LooksLikeXml(std::string_view text) {
    // A UTF-8 byte order mark is no blank to Trimmed and would otherwise hide the '<' behind it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string_view t = Trimmed(text);
    return !t.empty() && t.front() == '<';
}

calc::Result<IdfContent> ReadIdf(std::string_view text) {
    calc::Result<std::unique_ptr<XmlElement>> root = ReadXml(text);
    if (!root) return root.failure();
    const XmlElement& idf = **root;
    // The name of the root is compared without regard to case, so "IDF" is accepted as well.
    if (Lower(idf.name) != "idf")
        return calc::Error{"not an IDF file: its root element is '" + calc::Quoted(idf.name) +
                           "', not 'idf'"};
    IdfContent out;
    const XmlElement* sample = idf.Child("sample");
    const std::vector<const XmlElement*> spectra = idf.Child("spectra")
                                                       ? idf.Child("spectra")->Children("spectrum")
                                                       : std::vector<const XmlElement*>{};
    // Some files may hold the sample inside the spectrum; that of the first spectrum is used only
    // when the root has none. If neither has one, Find gets null and the layers stay empty, which
    // is no error here but is refused by MakeIdfSample.
    if (!sample && !spectra.empty()) sample = spectra[0]->Child("sample");
    const XmlElement* layers = Find(sample, {"structure", "layeredstructure", "layers"});
    for (const XmlElement* l :
         layers ? layers->Children("layer") : std::vector<const XmlElement*>{}) {
        calc::Result<IdfLayer> layer = LayerOf(*l);
        if (!layer) return layer.failure();
        out.layers.push_back(std::move(layer).value());
    }
    // Looks at every layer but the last. Writing k + 1 < size rather than k < size - 1 matters for
    // an empty list, where the unsigned subtraction would wrap round.
    for (std::size_t k = 0; k + 1 < out.layers.size(); ++k)
        if (out.layers[k].substrate)
            return calc::Error{"layer " + std::to_string(k + 1) +
                               " is a substrate but not the last layer"};
    // A file with no spectrum is accepted: the setup keeps its defaults and the counts stay empty.
    if (!spectra.empty()) {
        if (const calc::Result<void> ok = ReadSpectrum(*spectra[0], out); !ok) return ok.failure();
        if (spectra.size() > 1)
            out.notes.push_back("only the first of " + std::to_string(spectra.size()) +
                                " spectra is read");
    }
    return out;
}

// Builds the text in document order with the element names and units that ReadIdf looks for, so a
// change to a name or unit here needs the same change in the reader.
std::string WriteIdf(const std::vector<SampleLayer>& sample, const Experiment& e,
                     const std::vector<double>& counts) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<idf>\n  <sample>\n"
        "    <structure>\n      <layeredstructure>\n        <nlayers>" +
        std::to_string(sample.size()) + "</nlayers>\n        <layers>\n";
    for (const SampleLayer& l : sample) {
        // A substrate gets the large SubstrateTfu as its thickness, but it is the substrate
        // attribute that makes ReadIdf treat it as one again.
        out += "          <layer material=\"" + XmlEscaped(l.name) + "\"" +
               (l.substrate ? " substrate=\"true\"" : "") + ">\n            " +
               Tag("layerthickness", Number(l.substrate ? SubstrateTfu : l.arealDensityTfu),
                   "1e15at/cm2") +
               "\n            <layerelements>\n";
        for (const LayerElement& el : l.elements) {
            std::string name(physics::Element(el.z).symbol);
            // The mass number is written only for a single chosen isotope of an element that has
            // several: oxygen as 18O alone becomes "18O", which LayerOf reads back. Aluminium has
            // one natural isotope and stays "Al". A choice of several isotopes is written as the
            // plain symbol.
            if (el.isotopes.size() == 1 && NaturalIsotopes(el.z).size() > 1)
                name = std::to_string(el.isotopes[0].a) + name;
            out += "              <layerelement>" + Tag("name", name) +
                   Tag("concentration", Number(el.atomFraction), "fraction") + "</layerelement>\n";
        }
        out += "            </layerelements>\n          </layer>\n";
    }
    // ExitAngle works in radians, the file in degrees. The angle is derived from the geometry and
    // the other angles, and ReadSpectrum does not read it back.
    const double beta =
        ExitAngle(e.geometry, e.thetaDeg * Degree, e.alphaDeg * Degree, e.phiDeg * Degree) / Degree;
    const char* geometry = e.geometry == Geometry::Ibm       ? "IBM"
                           : e.geometry == Geometry::Cornell ? "Cornell"
                                                             : "general";
    // All three calibration terms are written, zeros included, because the reader tells them apart
    // by position alone. The azimuth is written only for the general geometry.
    out +=
        "        </layers>\n      </layeredstructure>\n    </structure>\n  </sample>\n"
        "  <spectra>\n    <spectrum>\n      <beam>" +
        Tag("beamparticle", e.ionMassNumber == 3 ? "3He" : "4He") + Tag("beamZ", "2") +
        Tag("beamenergy", Number(e.energyMeV * 1000), "keV") +
        Tag("beamFWHM", Number(e.energySpreadFwhmKeV), "keV") +
        Tag("beamfluence", Number(e.ions), "#particles") + "</beam>\n      <geometry>" +
        Tag("geometrytype", geometry) + Tag("incidenceangle", Number(e.alphaDeg), "degree") +
        Tag("scatteringangle", Number(e.thetaDeg), "degree") +
        Tag("exitangle", Number(beta), "degree") +
        (e.geometry == Geometry::General ? Tag("detectorazimuth", Number(e.phiDeg), "degree")
                                         : std::string()) +
        "</geometry>\n      <detection>\n        <detector>" + Tag("detectortype", "SSB") +
        Tag("solidangle", Number(e.solidAngleMsr), "msr") +
        "</detector>\n        <calibrations>\n          <detectorresolutions><detectorresolution>"
        "<resolutionparameters>" +
        Tag("resolutionparameter", Number(e.resolutionFwhmKeV), "keV") +
        "</resolutionparameters></detectorresolution></detectorresolutions>\n"
        "          <energycalibrations><energycalibration><calibrationmode>energy"
        "</calibrationmode><calibrationparameters>" +
        Tag("calibrationparameter", Number(e.calibration.offsetKeV), "keV") +
        Tag("calibrationparameter", Number(e.calibration.slopeKeVPerChannel), "keV/channel") +
        Tag("calibrationparameter", Number(e.calibration.quadraticKeV), "keV/channel2") +
        "</calibrationparameters></energycalibration></energycalibrations>\n"
        "        </calibrations>\n      </detection>\n      <data>\n        <simpledata>\n"
        "          <x units=\"channel\">";
    // The channel numbers count up from 0 beside the counts. ReadSpectrum ignores them and numbers
    // the channels by the order of y.
    for (std::size_t c = 0; c < counts.size(); ++c) out += (c ? " " : "") + std::to_string(c);
    out += "</x>\n          <y units=\"counts\">";
    for (std::size_t c = 0; c < counts.size(); ++c) out += (c ? " " : "") + Number(counts[c]);
    out += "</y>\n        </simpledata>\n      </data>\n    </spectrum>\n  </spectra>\n</idf>\n";
    return out;
}

calc::Result<Sample> MakeIdfSample(calc::Workspace& tables, const std::vector<IdfLayer>& layers,
                                   std::vector<std::string>* notes, StoppingRule stopping) {
    // Refused before any table is made.
    if (layers.empty()) return calc::Error{"the file states no layers"};
    Sample sample;
    sample.stopping = stopping;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const IdfLayer& l = layers[k];
        SampleThickness thickness;
        thickness.kind =
            l.substrate ? SampleThickness::Kind::Substrate : SampleThickness::Kind::AtomsPerArea;
        thickness.tfu = l.tfu;
        // A material name takes precedence: the elements listed in the file for this layer are
        // then not used.
        if (!l.material.empty()) {
            // Makes a sample of this one entry and moves its single table and layer, with its
            // Bragg tables, into the whole. Tables and layers are appended together, in the order
            // of the file.
            const calc::Result<Sample> one =
                MakeSample(tables, {SampleEntry{l.material, thickness}}, notes, stopping);
            // The refusal gains the number of the layer, counted from 1, and keeps its error
            // class.
            if (!one)
                return calc::Error{
                    "layer " + std::to_string(k + 1) + " of the file: " + one.error(),
                    one.errorClass()};
            sample.tables.push_back(one->tables[0]);
            sample.braggTables.insert(sample.braggTables.end(), one->braggTables.begin(),
                                      one->braggTables.end());
            sample.layers.push_back(one->layers[0]);
            continue;
        }
        LayerSource source;
        std::string fractions, name;
        double sum = 0;
        for (const IdfElement& x : l.elements) {
            // Atom fractions become weights through the natural atomic masses. For SiO2, 1/3 *
            // 28.085 = 9.36 and 2/3 * 15.999 = 10.67, which divided by their sum of 20.03 give
            // about 0.467 and 0.533.
            source.weights.push_back({x.z, x.atomFraction * NaturalMassU(x.z)});
            sum += source.weights.back().weight;
            // The name joins the symbols without their shares, so SiO2 is labelled "SiO".
            name += physics::Element(x.z).symbol;
            // Only elements given as an isotope add an entry here; the natural ones have mass
            // number 0.
            if (x.massNumber > 0) source.isotopes.push_back(*FindIsotope(x.z, x.massNumber));
        }
        // Divides by the sum and, in the same pass, writes the text FormulaTable reads, such as
        // "Si:0.467,O:0.533" with more digits. The colon is what marks it as weight fractions
        // there.
        for (physics::Constituent& c : source.weights) {
            c.weight /= sum;
            fractions += (fractions.empty() ? "" : ",") +
                         std::string(physics::Element(c.z).symbol) + ":" + FormatShortest(c.weight);
        }
        source.label = source.name = source.densityName = name;
        if (l.elements.size() == 1) {
            const calc::Result<std::shared_ptr<const calc::Table>> element =
                ElementTable(tables, l.elements[0].z);
            if (!element) return calc::Error{SampleLayerLabel(k, name) + ": " + element.error()};
            // The layer source holds a LoadedTable, so one is constructed from the element's
            // table.
            source.table = std::make_shared<const calc::LoadedTable>(**element);
        } else {
            // mass stopping: the density does not matter
            std::optional<calc::Result<std::shared_ptr<const calc::LoadedTable>>> made =
                FormulaTable(tables, fractions, 1.0);
            // Two ways to fail: an empty optional means the composition did not read as a
            // material, and a failure inside it carries the model's own refusal.
            if (!made || !*made)
                return calc::Error{SampleLayerLabel(k, name) + ": " +
                                   (made ? made->error() : "the model has no table of it")};
            source.table = std::move(*made).value();
        }
        // Adds the finished source to sample, so layers must be handled in the order of the file.
        if (calc::Result<void> ok = AddSampleLayer(tables, source, thickness, notes, sample); !ok)
            return ok.failure();
    }
    // The layers are checked together once all of them are in place.
    if (const calc::Result<void> ok = CheckSample(sample.layers); !ok) return ok.failure();
    return sample;
}

}  // namespace alpharange::ion_beam
