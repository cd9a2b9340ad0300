#include "tools/rbs/rbs_report.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/message_text.h"
#include "ion_beam/experiment_text.h"
#include "ion_beam/pile_up.h"
#include "ion_beam/spectrum_csv.h"
#include "physics/elements.h"

namespace alpharange::tools::rbs {
namespace {

using ion_beam::PartialKind;
using ion_beam::Spectrum;

constexpr double Degree = std::numbers::pi / 180;

std::string Right(const std::string& text, std::size_t width) {
    const std::size_t n = TerminalWidth(text);
    return std::string(width > n ? width - n : 0, ' ') + text;
}

using ion_beam::GeometryName;
using ion_beam::ScreeningName;

const char* KindName(PartialKind k) {
    switch (k) {
        case PartialKind::Isotope:
            return "isotope";
        case PartialKind::Element:
            return "element";
        case PartialKind::PileUp:
            return "pile-up";
        default:
            return "layer";
    }
}

double ExitAngleDeg(const ion_beam::Experiment& e) {
    return ion_beam::ExitAngle(e.geometry, e.thetaDeg * Degree, e.alphaDeg * Degree,
                               e.phiDeg * Degree) /
           Degree;
}

struct ElementSum {
    std::string name;
    double area = 0, peak = 0;
};

// The area and peak of each element's partial (and of the pile-up's, with withPileUp).
std::vector<ElementSum> Elements(const Spectrum& s, bool withPileUp = false) {
    std::vector<ElementSum> out;
    for (const ion_beam::Partial& p : s.partials) {
        if (p.kind != PartialKind::Element && !(withPileUp && p.kind == PartialKind::PileUp))
            continue;
        ElementSum e{p.name};
        for (const double c : p.counts) {
            e.area += c;
            e.peak = std::max(e.peak, c);
        }
        out.push_back(e);
    }
    return out;
}

std::string Summary(const RbsOptions& o, const std::vector<ion_beam::SampleLayer>& sample,
                    const Spectrum& s, const std::vector<std::string>& notes) {
    const ion_beam::Experiment& e = o.setup;
    std::string out;
    std::string fluence = FourFigures(e.ions) + " ions";
    if (o.chargeMicroC)
        fluence += " (" + FourFigures(*o.chargeMicroC) + " uC of He" +
                   (o.chargeState == 2 ? "++" : "+") + ")";
    out += WrappedText("Beam: He-" + std::to_string(e.ionMassNumber) + " at " +
                       FourFigures(e.energyMeV) + " MeV, " + fluence + ", energy spread " +
                       FourFigures(e.energySpreadFwhmKeV) + " keV FWHM");
    out += WrappedText("Geometry: " + std::string(GeometryName(e.geometry)) + ", theta " +
                       FourFigures(e.thetaDeg) + ", alpha " + FourFigures(e.alphaDeg) + ", beta " +
                       FourFigures(ExitAngleDeg(e)) + " degrees");
    std::string resolution = FourFigures(e.resolutionFwhmKeV) + " keV FWHM";
    if (e.resolutionKeVPerMeV != 0)
        resolution += " + " + FourFigures(e.resolutionKeVPerMeV) + " keV per MeV detected";
    for (const ion_beam::ElementResolution& r : e.elementResolutions)
        resolution += ", " + std::string(physics::Element(r.z).symbol) + " " +
                      FourFigures(r.fwhmKeV) + " keV";
    out += WrappedText("Detector: " + FourFigures(e.solidAngleMsr) + " msr, resolution " +
                       resolution + ", " + std::to_string(e.channels) + " channels");
    if (e.detectorDistanceMm > 0)
        out += WrappedText("Geometric spread: detector " + FourFigures(e.detectorDiameterMm) +
                           " mm and beam spot " + FourFigures(e.beamSpotMm) + " mm at " +
                           FourFigures(e.detectorDistanceMm) +
                           " mm: " + FourFigures(ion_beam::GeometricAngleDeviation(e) / Degree) +
                           " degrees (1 sigma) of scattering angle");
    if (e.countRate > 0)
        out +=
            WrappedText("Pile-up: " + FourFigures(e.countRate) + " counts/s, pulse-pair time " +
                        FourFigures(e.pulsePairTimeUs) + " us, probability " +
                        FourFigures(ion_beam::PileUpProbability(e.countRate, e.pulsePairTimeUs)) +
                        " (first order)");
    out += WrappedText("Calibration: E = " + FourFigures(e.calibration.offsetKeV) + " + " +
                       FourFigures(e.calibration.slopeKeVPerChannel) + " ch" +
                       (e.calibration.quadraticKeV != 0
                            ? " + " + FourFigures(e.calibration.quadraticKeV) + " ch^2"
                            : std::string()) +
                       " keV; counts below " + FourFigures(e.lowCutKeV) + " keV left out");
    out += WrappedText(std::string("Straggling: ") + (e.straggling ? "on" : "off") +
                       "; screening: " + ScreeningName(e.screening));
    out += WrappedText("Stopping: " + ion_beam::StoppingRuleText(o.stopping));
    out += "\nLayer  Material                      Areal density      Mass thickness\n";
    for (std::size_t k = 0; k < sample.size(); ++k) {
        const ion_beam::SampleLayer& l = sample[k];
        out += Right(std::to_string(k + 1), 5) + "  " + TerminalColumn(l.name, 22) + "  ";
        if (l.substrate) {
            out += Right("substrate", 19) + "\n";
        } else {
            out += Right(FourFigures(l.arealDensityTfu) + " 1e15 at/cm2", 19) + "  " +
                   Right(FourFigures(l.MassThickness() * 1e6) + " ug/cm2", 18) + "\n";
        }
    }
    out += "\nEdge      Layer         K  Energy keV   Channel\n";
    for (const ion_beam::Edge& edge : s.edges) {
        out += TerminalColumn(edge.isotope, 8) + Right(std::to_string(edge.layer), 7) +
               Right(FourFigures(edge.kinematicFactor), 10) +
               Right(FourFigures(edge.energyKeV), 12) +
               Right(FourFigures(ion_beam::ChannelAt(e.calibration, edge.energyKeV)), 10) + "\n";
    }
    out +=
        "\nDepth scale: keV detected from the front, the middle and the back of the layer\n"
        "(or where the signal falls below the low cut)\n";
    for (const ion_beam::Edge& edge : s.edges) {
        if (edge.depthScale.empty()) continue;
        const ion_beam::SampleLayer& l = sample[static_cast<std::size_t>(edge.layer - 1)];
        const std::optional<double> density = l.table->density();
        out += TerminalColumn(edge.isotope, 8) + Right(std::to_string(edge.layer), 7);
        for (std::size_t q = 0; q < edge.depthScale.size(); q += 5) {
            const ion_beam::DepthPoint& p = edge.depthScale[q];
            out += Right(FourFigures(p.energyKeV), q == 0 ? 8 : 9);
            if (q > 0)
                out += " @ " + Right(density ? FourFigures(p.massThickness / *density * 1e7) + " nm"
                                             : FourFigures(p.tfu) + " tfu",
                                     10);
        }
        out += "\n";
    }
    out += "\nElement   Area (counts)   Peak (counts a channel)\n";
    for (const ElementSum& el : Elements(s, true))
        out += TerminalColumn(el.name, 8) + Right(FourFigures(el.area), 15) +
               Right(FourFigures(el.peak), 26) + "\n";
    std::vector<std::string> all = notes;
    all.insert(all.end(), s.notes.begin(), s.notes.end());
    if (!all.empty()) out += "\n";
    for (const std::string& n : all) out += WrappedText("Note: " + TerminalText(n));
    return out;
}

std::string CsvRemark(const RbsOptions& o) { return ion_beam::StoppingCsvRemark(o.stopping); }

std::string JsonArray(const std::vector<double>& v) {
    std::string out = "[";
    for (std::size_t k = 0; k < v.size(); ++k) out += (k ? ", " : "") + JsonNumber(v[k]);
    return out + "]";
}

std::string JsonStrings(const std::vector<std::string>& v) {
    std::string out = "[";
    for (std::size_t k = 0; k < v.size(); ++k) out += (k ? ", " : "") + JsonString(v[k]);
    return out + "]";
}

std::string ElementResolutionsJson(const ion_beam::Experiment& e) {
    std::string out;
    for (const ion_beam::ElementResolution& r : e.elementResolutions)
        out += std::string(out.empty() ? "" : ", ") + "\"" +
               std::string(physics::Element(r.z).symbol) + "\": " + JsonNumber(r.fwhmKeV);
    return out;
}

// The experiment, the sample, the edges, the elements and the notes, as JSON fields.
std::string SetupJson(const RbsOptions& o, const std::vector<ion_beam::SampleLayer>& sample,
                      const Spectrum& s, const std::vector<std::string>& notes) {
    const ion_beam::Experiment& e = o.setup;
    std::string out =
        "  \"experiment\": {\"energy_MeV\": " + JsonNumber(e.energyMeV) +
        ", \"ion_mass_number\": " + std::to_string(e.ionMassNumber) +
        ", \"theta_deg\": " + JsonNumber(e.thetaDeg) +
        ", \"alpha_deg\": " + JsonNumber(e.alphaDeg) +
        ", \"beta_deg\": " + JsonNumber(ExitAngleDeg(e)) + ", \"geometry\": \"" +
        GeometryName(e.geometry) + "\", \"phi_deg\": " + JsonNumber(e.phiDeg) +
        ", \"solid_angle_msr\": " + JsonNumber(e.solidAngleMsr) +
        ", \"ions\": " + JsonNumber(e.ions) + ", \"channels\": " + std::to_string(e.channels) +
        ", \"offset_keV\": " + JsonNumber(e.calibration.offsetKeV) +
        ", \"slope_keV\": " + JsonNumber(e.calibration.slopeKeVPerChannel) +
        ", \"quadratic_keV\": " + JsonNumber(e.calibration.quadraticKeV) +
        ", \"resolution_keV\": " + JsonNumber(e.resolutionFwhmKeV) +
        ", \"spread_keV\": " + JsonNumber(e.energySpreadFwhmKeV) +
        ", \"straggling\": " + (e.straggling ? "true" : "false") + ", \"screening\": \"" +
        ScreeningName(e.screening) + "\", \"low_cut_keV\": " + JsonNumber(e.lowCutKeV) +
        ", \"stopping\": \"" + ion_beam::StoppingRuleName(o.stopping) +
        "\", \"resolution_keV_per_MeV\": " + JsonNumber(e.resolutionKeVPerMeV) +
        ", \"element_resolution_keV\": {" + ElementResolutionsJson(e) +
        "}, \"detector_diameter_mm\": " + JsonNumber(e.detectorDiameterMm) +
        ", \"detector_distance_mm\": " + JsonNumber(e.detectorDistanceMm) +
        ", \"beam_spot_mm\": " + JsonNumber(e.beamSpotMm) +
        ", \"count_rate_per_s\": " + JsonNumber(e.countRate) +
        ", \"pulse_pair_time_us\": " + JsonNumber(e.pulsePairTimeUs) + "},\n";
    out += "  \"layers\": [";
    for (std::size_t k = 0; k < sample.size(); ++k) {
        const ion_beam::SampleLayer& l = sample[k];
        out += std::string(k ? ", " : "") + "{\"material\": " + JsonString(l.name) +
               ", \"file\": " + JsonString(l.table->name()) +
               ", \"substrate\": " + (l.substrate ? "true" : "false");
        if (!l.substrate)
            out += ", \"areal_density_1e15_at_cm2\": " + JsonNumber(l.arealDensityTfu) +
                   ", \"mass_thickness_g_cm2\": " + JsonNumber(l.MassThickness());
        out += "}";
    }
    out += "],\n  \"edges\": [";
    for (std::size_t k = 0; k < s.edges.size(); ++k) {
        const ion_beam::Edge& edge = s.edges[k];
        const double ch = ion_beam::ChannelAt(e.calibration, edge.energyKeV);
        out += std::string(k ? ", " : "") + "{\"isotope\": " + JsonString(edge.isotope) +
               ", \"layer\": " + std::to_string(edge.layer) +
               ", \"kinematic_factor\": " + JsonNumber(edge.kinematicFactor) +
               ", \"energy_keV\": " + JsonNumber(edge.energyKeV) +
               ", \"channel\": " + (std::isfinite(ch) ? JsonNumber(ch) : "null") +
               ", \"depth_scale\": [";
        for (std::size_t q = 0; q < edge.depthScale.size(); ++q)
            out += std::string(q ? ", " : "") +
                   "{\"depth_1e15_at_cm2\": " + JsonNumber(edge.depthScale[q].tfu) +
                   ", \"depth_g_cm2\": " + JsonNumber(edge.depthScale[q].massThickness) +
                   ", \"energy_keV\": " + JsonNumber(edge.depthScale[q].energyKeV) + "}";
        out += "]}";
    }
    out += "],\n  \"elements\": [";
    const std::vector<ElementSum> elements = Elements(s);
    for (std::size_t k = 0; k < elements.size(); ++k)
        out += std::string(k ? ", " : "") + "{\"element\": " + JsonString(elements[k].name) +
               ", \"area_counts\": " + JsonNumber(elements[k].area) +
               ", \"peak_counts\": " + JsonNumber(elements[k].peak) + "}";
    std::vector<std::string> all = notes;
    all.insert(all.end(), s.notes.begin(), s.notes.end());
    out += "],\n  \"notes\": " + JsonStrings(all) + ",\n";
    out += "  \"energy_low_keV\": " +
           JsonArray(std::vector<double>(s.edgesKeV.begin(), s.edgesKeV.end() - 1)) + ",\n";
    out += "  \"energy_high_keV\": " +
           JsonArray(std::vector<double>(s.edgesKeV.begin() + 1, s.edgesKeV.end())) + ",\n";
    return out;
}

std::string PartialsJson(const Spectrum& s) {
    std::string out = "  \"total\": " + JsonArray(s.total) + ",\n  \"partials\": [";
    for (std::size_t k = 0; k < s.partials.size(); ++k)
        out += std::string(k ? ",\n    " : "\n    ") +
               "{\"name\": " + JsonString(s.partials[k].name) + ", \"kind\": \"" +
               KindName(s.partials[k].kind) + "\", \"counts\": " + JsonArray(s.partials[k].counts) +
               "}";
    return out + "]";
}

std::string Matrix(const std::vector<std::vector<double>>& m) {
    std::string out = "[";
    for (std::size_t k = 0; k < m.size(); ++k) out += (k ? ", " : "") + JsonArray(m[k]);
    return out + "]";
}

}  // namespace

std::string SimulationReport(const RbsOptions& o, const std::vector<ion_beam::SampleLayer>& sample,
                             const Spectrum& s, const std::vector<std::string>& notes) {
    switch (o.format) {
        case OutputFormat::Csv:
            return CsvRemark(o) + ion_beam::SpectrumCsv(s);
        case OutputFormat::Json:
            return "{\n" + SetupJson(o, sample, s, notes) + PartialsJson(s) + "\n}\n";
        default:
            return Summary(o, sample, s, notes);
    }
}

std::string FitReport(const RbsOptions& o, const ion_beam::SampleFit& fit,
                      const std::vector<double>& measured, const Spectrum& best,
                      const std::vector<std::string>& notes) {
    const ion_beam::FitResult& r = fit.fit;
    if (o.format == OutputFormat::Csv) {
        std::string out =
            CsvRemark(o) + "channel,energy_low_keV,energy_high_keV,measured,fitted,residual\n";
        for (std::size_t c = 0; c < measured.size(); ++c)
            out += std::to_string(c) + "," + Shortest(best.edgesKeV[c]) + "," +
                   Shortest(best.edgesKeV[c + 1]) + "," + Shortest(measured[c]) + "," +
                   Shortest(r.model[c]) + "," + Shortest(r.residuals[c]) + "\n";
        return out;
    }
    RbsOptions shown = o;
    shown.setup = fit.setup;
    shown.chargeMicroC.reset();
    if (o.format == OutputFormat::Json) {
        std::string out = "{\n  \"parameters\": [";
        for (std::size_t k = 0; k < fit.quantities.size(); ++k)
            out += std::string(k ? ",\n    " : "\n    ") +
                   "{\"name\": " + JsonString(fit.quantities[k].name) +
                   ", \"unit\": " + JsonString(fit.quantities[k].unit) +
                   ", \"what\": " + JsonString(fit.quantities[k].what) +
                   ", \"value\": " + JsonNumber(r.values[k]) +
                   ", \"uncertainty\": " + JsonNumber(r.uncertainties[k]) + "}";
        out += "],\n  \"covariance\": " + Matrix(r.covariance) +
               ",\n  \"correlation\": " + Matrix(r.correlation) +
               ",\n  \"chi_square\": " + JsonNumber(r.chiSquare) +
               ",\n  \"reduced_chi_square\": " + JsonNumber(r.reducedChiSquare) +
               ",\n  \"fitted_channels\": " + std::to_string(r.channels) +
               ",\n  \"iterations\": " + std::to_string(r.iterations) + ",\n";
        out += SetupJson(shown, fit.sample, best, notes);
        out += "  \"measured\": " + JsonArray(measured) + ",\n  \"fitted\": " + JsonArray(r.model) +
               ",\n  \"residuals\": " + JsonArray(r.residuals) + "\n}\n";
        return out;
    }
    std::string out = WrappedText(
        "Fit over " + std::to_string(r.channels) + " channels, " + std::to_string(r.iterations) +
        " iterations: reduced chi-square " + FourFigures(r.reducedChiSquare) + " (chi-square " +
        FourFigures(r.chiSquare) + ", " +
        std::to_string(r.channels - static_cast<int>(r.values.size())) + " degrees of freedom)");
    std::size_t nameWidth = 10;
    for (const ion_beam::FitQuantity& q : fit.quantities)
        nameWidth = std::max(nameWidth, q.name.size());
    for (std::size_t k = 0; k < fit.quantities.size(); ++k) {
        const ion_beam::FitQuantity& q = fit.quantities[k];
        out += "  " + TerminalColumn(q.name, nameWidth) + "  " +
               Right(FourFigures(r.values[k]), 10) + " +- " + FourFigures(r.uncertainties[k]) +
               " " + q.unit + "  (" + TerminalText(q.what) + ")\n";
    }
    out += "Correlations:\n" + std::string(nameWidth + 2, ' ');
    for (const ion_beam::FitQuantity& q : fit.quantities)
        out += "  " + Right(TerminalShortened(q.name, 10), 10);
    out += "\n";
    for (std::size_t i = 0; i < fit.quantities.size(); ++i) {
        out += "  " + TerminalColumn(fit.quantities[i].name, nameWidth);
        for (std::size_t j = 0; j < fit.quantities.size(); ++j) {
            char cell[16];
            std::snprintf(cell, sizeof cell, "%.3f", r.correlation[i][j]);
            out += "  " + Right(cell, 10);
        }
        out += "\n";
    }
    out += "\nAt the fitted values:\n" + Summary(shown, fit.sample, best, notes);
    return out;
}

}  // namespace alpharange::tools::rbs
